#include "ui/TPagesDlg.h"

#include "sweep/HostModelHelp.h"
#include "ui/Fonts.h"

#include <QPlainTextEdit>
#include <QPushButton>

namespace mireval {

// Ideographic spaces (U+3000), full-width digits and punctuation as written;
// every line fits the box, so that none wraps.
const QStringList kUsageLines {
    QStringLiteral("　　　　　　使い方"),
    QStringLiteral("１：左上の「ドナーのみ」「アクセプタのみ」"),
    QStringLiteral("　　「ドナーとアクセプタ」「ドナー、アクセプタ"),
    QStringLiteral("　　×２」から、ドープの種類を選ぶ。"),
    QStringLiteral("２：試料を選び、次にドナー、アクセプタを選ぶと、"),
    QStringLiteral("　　その準位が欄に入る。密度は欄に入力する。準位"),
    QStringLiteral("　　を手で入力すると、その値が選択より優先され、"),
    QStringLiteral("　　選択欄は「ドナー」「アクセプタ」の表示に戻"),
    QStringLiteral("　　る。"),
    QStringLiteral("　　「試料詳細」で試料の値が見られる。試料を選ん"),
    QStringLiteral("　　でいないときは、その欄の値で計算する。"),
    QStringLiteral("３：温度範囲（開始値、終了値、増加幅）を入れ、"),
    QStringLiteral("　　実行ボタン（F5 か Ctrl+R）を押す。中止ボタン"),
    QStringLiteral("　　（Esc）で止める。一時停止で止めたまま待ち、"),
    QStringLiteral("　　再開か、もう一度一時停止を押すと続く。クリア"),
    QStringLiteral("　　で結果と、ND、ΔED、NA、ΔEA の欄を消す。"),
    QStringLiteral("４：ファイル → 保存（Ctrl+S）で、最後に実行した"),
    QStringLiteral("　　（または開いた）ときの値と、試料、ドナー、"),
    QStringLiteral("　　アクセプタの名前を .n_p ファイルに保存する。"),
    QStringLiteral("５：ファイル → 開く（Ctrl+O）で保存したファイル"),
    QStringLiteral("　　を読む。ファイルの密度がすべて見えるドープの"),
    QStringLiteral("　　種類に切り替わり、ファイルの値を丸めずにその"),
    QStringLiteral("　　まま欄に表示して、実行する。"),
    QStringLiteral("６：グラフはホイールで拡大・縮小、ドラッグで"),
    QStringLiteral("　　移動、ダブルクリックで全体の表示に戻る。"),
    QStringLiteral("　　マウスの位置の値が出る。右クリックのメニュー"),
    QStringLiteral("　　で、全体を表示、画像を保存…（PNG、PDF、"),
    QStringLiteral("　　SVG）、画像をコピーができる。「この曲線を"),
    QStringLiteral("　　残す」で、いまの結果を８組まで残して次の実行"),
    QStringLiteral("　　と比べられる（「残した曲線を消す」で消え"),
    QStringLiteral("　　る）。電子濃度、正孔濃度では「ni を表示」も"),
    QStringLiteral("　　選べる。"),
    QStringLiteral("７：ファイル → 測定データを開く…で、測定値を"),
    QStringLiteral("　　グラフに点で描く。開くとき、ファイルが持つ量"),
    QStringLiteral("　　（電子か正孔の密度 [cm^-3]、ホール係数 R_H"),
    QStringLiteral("　　[cm^3/C]、抵抗率 ρ [Ω·cm]、導電率 σ"),
    QStringLiteral("　　[S/cm]、ホール電圧 U_H [mV]）と、温度が"),
    QStringLiteral("　　T [K] か ℃ か、U_H なら電流、磁場、試料の"),
    QStringLiteral("　　厚さを選ぶ。"),
    QStringLiteral("　　ファイルは１行に１点で、温度、値、あれば不確"),
    QStringLiteral("　　かさを、カンマ、タブか空白で区切って書く。#"),
    QStringLiteral("　　で始まる行、空行、最初の数の行より前の見出し"),
    QStringLiteral("　　の行は読み飛ばす。グラフごとに１つのファイル"),
    QStringLiteral("　　を開いておける（同じグラフのものは置き換わ"),
    QStringLiteral("　　る）。点は右クリックの「測定データを消す」で"),
    QStringLiteral("　　すべて消える。"),
    QStringLiteral("８：ファイル → フィット…で、表示中のすべての測"),
    QStringLiteral("　　定データに合うように値を求める。合わせる値"),
    QStringLiteral("　　（密度、準位、標準モデルのときは試料の値、輸"),
    QStringLiteral("　　送量のデータでは移動度の格子項）に印を付け、"),
    QStringLiteral("　　データのキャリア（n か p）、ホール係数 r_H"),
    QStringLiteral("　　（測定した密度に掛ける）、温度範囲の下限と"),
    QStringLiteral("　　上限（空なら制限なし）、重み（自動、不確か"),
    QStringLiteral("　　さ、等しい重み。自動は、すべての点に不確かさ"),
    QStringLiteral("　　があればそれで重みを付ける）を選んで OK を押"),
    QStringLiteral("　　す。中止で途中でやめられる。結果は「フィット"),
    QStringLiteral("　　の結果」に、測定 ÷ フィットのグラフとともに"),
    QStringLiteral("　　出る。レポートを保存…、コピーができる。"),
    QStringLiteral("　　求めた値は欄に入り、前の曲線を残して実行す"),
    QStringLiteral("　　る。"),
    QStringLiteral("９：ρ、R_H、μ のページは、抵抗率、ホール係数の"),
    QStringLiteral("　　大きさ（負の R_H は別の色）、電子と正孔の"),
    QStringLiteral("　　移動度を 1000/T に対して描く。移動度は選んだ"),
    QStringLiteral("　　試料のモデルで求める。"),
    QString(),
    QStringLiteral("更新履歴"),
    QStringLiteral("　試料、ドナー、アクセプタを追加しました。"),
    QStringLiteral("　中止、一時停止、再開ボタンを追加しました。"),
    QStringLiteral("　グラフの描写が遅いと思ったら、一時停止ボタンで"),
    QStringLiteral("　グラフを止めれます。再開ボタンでグラフを再開。"),
    QStringLiteral("　中止ボタンでグラフを中止します。"),
    QStringLiteral("　測定データの表示と、測定データへのフィットを"),
    QStringLiteral("　追加しました。"),
    QStringLiteral("　抵抗率、ホール係数、移動度のページと、それら"),
    QStringLiteral("　の測定データへのフィットを追加しました。"),
    QString(),
    QStringLiteral("注意"),
    QStringLiteral("　開く前にドープの種類を選ぶ必要はありません。"),
    QStringLiteral("　開くが、ファイルの密度がすべて見える種類に切り"),
    QStringLiteral("　替えます。保存するのは最後に実行した値です。"),
    QStringLiteral("　欄を書き換えたら、実行してから保存してくださ"),
    QStringLiteral("　い。"),
    QString(),
    QStringLiteral("統計"),
    QStringLiteral("　オプションの「フェルミ・ディラック統計」を選ぶ"),
    QStringLiteral("　と、自由キャリアをフェルミ・ディラック統計で"),
    QStringLiteral("　計算します。EF がバンド端に近いときの電子・"),
    QStringLiteral("　正孔の数が正しくなります。不純物は孤立した準位"),
    QStringLiteral("　のままなので、不純物帯ができる高濃度ドープ"),
    QStringLiteral("　（モット転移より上）の凍結やイオン化率は、この"),
    QStringLiteral("　統計でも正しくなりません。そういう試料の点は、"),
    QStringLiteral("　どちらの統計でも警告の行に示します。"),
    QStringLiteral("　いまの統計と試料のモデルは、窓の下の帯に示し"),
    QStringLiteral("　ます。表示中の結果が別の選択で計算したものな"),
    QStringLiteral("　ら、それも括弧の中に示します。"),
    QStringLiteral("　この選択はファイルに保存されません。開いた後も"),
    QStringLiteral("　選び直してください。"),
};

TPagesDlg::TPagesDlg(QWidget* parent)
    : CentredDialog(QStringLiteral("使い方"), QSize(328, 254), parent)
{
    setObjectName(QStringLiteral("PagesDlg"));
    setFont(PixelFont(kGothic, 12)); // the platform's dialog font where the layout was drawn

    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setGeometry(0, 254 - 31, 328, 31);

    OKBtn = new QPushButton(QStringLiteral("OK"), Panel2);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setGeometry(133, 2, 69, 23);
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(0, 0, 328, 223);
    // The host models' sources follow, as mireval-sweep --help gives them.
    Memo1->setPlainText(kUsageLines.join(QLatin1Char('\n')) + QStringLiteral("\n\n")
        + QString::fromStdString(HostModelHelpText(HelpReader::Window)));
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // A scroll bar when the text is longer than the box, so that every line can be read.
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Memo1->setTabChangesFocus(true);

    // The OK button comes first in the Tab order, so it has the focus on opening.
    setTabOrder(OKBtn, Memo1);
    OKBtn->setFocus();
}

} // namespace mireval
