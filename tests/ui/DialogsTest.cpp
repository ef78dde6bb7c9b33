// The version box, the usage dialog and the small rules behind captions and labels.
#include "ui/ApplicationTitle.h"
#include "ui/Fonts.h"
#include "ui/TAboutBox.h"
#include "ui/TPagesDlg.h"

#include <QHash>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextCursor>
#include <QTimer>

using namespace mireval;

class DialogsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { InstallFontSubstitutes(); }

    void aboutBoxAsLaidOut()
    {
        TAboutBox box;
        QCOMPARE(box.windowTitle(), QStringLiteral("バージョン情報"));
        QCOMPARE(box.size(), QSize(288, 176));
        QCOMPARE(box.ProductName->text(), QStringLiteral("Mireval"));
        QVERIFY(box.ProductName->font().italic());
        QCOMPARE(box.ProductName->font().pixelSize(), 16);
        QCOMPARE(box.Version->text(), QStringLiteral("バージョン2.0"));
        QCOMPARE(box.OKButton->geometry(), QRect(191, 148, 75, 25));
        QVERIFY(box.OKButton->isDefault());
        QCOMPARE(box.ProgramIcon->geometry(), QRect(8, 8, 65, 57));
        QCOMPARE(box.ProgramIcon->pixmap().size(), QSize(48, 51));
        // Below the designed labels: the release (the package's version) and the licence.
        QCOMPARE(box.Release->text(),
            QStringLiteral("リリース %1\nライセンス GPL-3.0-or-later").arg(QStringLiteral(MIREVAL_TEST_VERSION)));
        QCOMPARE(box.Release->parentWidget(), box.Panel1);
        QVERIFY(box.Panel1->rect().contains(box.Release->geometry()));
        for (const QWidget* designed : { static_cast<QWidget*>(box.ProgramIcon), static_cast<QWidget*>(box.ProductName),
                 static_cast<QWidget*>(box.Version) })
            QVERIFY(!designed->geometry().intersects(box.Release->geometry()));
    }

    void usageTextDescribesTheProgramAsItIs()
    {
        TPagesDlg dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("使い方"));
        QCOMPARE(dialog.size(), QSize(328, 254));
        const QStringList lines = dialog.Memo1->toPlainText().split('\n');
        QCOMPARE(lines.mid(0, kUsageLines.size()), kUsageLines);
        QCOMPARE(lines[0], QString(6, QChar(0x3000)) + QStringLiteral("使い方"));
        // The steps first, numbered １：, ２：, … in full-width digits, each
        // continued on lines indented by two ideographic spaces.
        const qsizetype stepsEnd = lines.indexOf(QString());
        int steps = 0;
        for (qsizetype i = 1; i < stepsEnd; ++i) {
            if (lines[i].startsWith(QString(2, QChar(0x3000))))
                continue;
            ++steps;
            QVERIFY2(lines[i].startsWith(QChar(0xFF10 + steps) + QStringLiteral("：")), qPrintable(lines[i]));
        }
        QCOMPARE(steps, 9);
        // Then the sections, each after an empty line under its own heading.
        qsizetype previous = stepsEnd;
        QHash<QString, QString> sections;
        for (const QString& heading : { QStringLiteral("更新履歴"), QStringLiteral("注意"), QStringLiteral("統計") }) {
            const qsizetype at = lines.indexOf(heading);
            QVERIFY2(at > previous && lines[at - 1].isEmpty(), qPrintable(heading));
            const qsizetype end = lines.indexOf(QString(), at);
            for (qsizetype i = at + 1; i < (end < 0 ? lines.size() : end); ++i)
                sections[heading] += lines[i].mid(1); // one ideographic space of indent
            previous = at;
        }
        // The steps as one text, the words that a line break parts joined again.
        QString usage;
        for (const QString& line : lines.mid(1, stepsEnd - 1))
            usage += QString(line).remove(QChar(0x3000));
        for (const char* said : { "ドープの種類", "手で入力", "優先", "F5", "Ctrl+R", "Esc", "一時停止", "再開",
                 "Ctrl+S", "最後に実行した", "Ctrl+O", "丸めずに", "実行する", "ホイール", "ダブルクリック",
                 "画像を保存…", "画像をコピー", "この曲線を残す", "測定データを開く…", "T [K]", "[cm^-3]", "不確かさ",
                 "フィット…", "n か p", "ホール係数 r_H", "温度範囲の下限と上限", "重み", "等しい重み",
                 "レポートを保存…", "コピー", "ホール係数 R_H", "抵抗率 ρ", "ホール電圧 U_H [mV]", "℃", "厚さ",
                 "表示中のすべての測定データ", "移動度の格子項", "1000/T" })
            QVERIFY2(usage.contains(QString::fromUtf8(said)), said);
        // Nothing of how it used to be: the radio group named by its class,
        // and a mode to choose before 開く, which 開く now chooses.
        QVERIFY(!kUsageLines.join(QString()).contains(QStringLiteral("RadioGroup")));
        QVERIFY(!sections[QStringLiteral("注意")].contains(QChar(0xD7))); // ×
        QVERIFY(sections[QStringLiteral("注意")].contains(QStringLiteral("選ぶ必要はありません")));
        QVERIFY(sections[QStringLiteral("更新履歴")].contains(QStringLiteral("測定データへのフィットを追加しました")));
        QVERIFY(sections[QStringLiteral("更新履歴")].contains(QStringLiteral("ホール係数、移動度のページ")));
        // What the statistics mend, and what they do not; where the choice shows.
        QVERIFY(sections[QStringLiteral("統計")].contains(QStringLiteral("ファイルに保存されません")));
        QVERIFY(sections[QStringLiteral("統計")].contains(QStringLiteral("この統計でも正しくなりません")));
        QVERIFY(sections[QStringLiteral("統計")].contains(QStringLiteral("窓の下の帯")));
        // Then the host models and their sources, as the menu names the choice.
        QCOMPARE(lines[kUsageLines.size()], QString());
        const QString models = lines.mid(kUsageLines.size() + 1).join('\n');
        QVERIFY(models.startsWith(QStringLiteral("試料のモデル:")));
        QVERIFY(models.contains(QStringLiteral("オプションの「実測に基づく試料のモデル」")));
        QVERIFY(!models.contains(QStringLiteral("measured")));
        QVERIFY(models.contains(QStringLiteral("Misiakos & Tsamakis")));
        QCOMPARE(dialog.Memo1->geometry(), QRect(0, 0, 328, 223));
        QCOMPARE(dialog.OKBtn->geometry(), QRect(133, 2, 69, 23));

        // The text is longer than the box: a scroll bar reaches its last line.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QScrollBar* bar = dialog.Memo1->verticalScrollBar();
        QTRY_VERIFY_WITH_TIMEOUT(bar->isVisible(), 5000); // laid out once the window shows
        bar->setValue(bar->maximum());
        QTextCursor end(dialog.Memo1->document());
        end.movePosition(QTextCursor::End);
        const QRect place = dialog.Memo1->cursorRect(end);
        QVERIFY2(place.top() >= 0 && place.bottom() <= dialog.Memo1->viewport()->height(), "the last line is cut off");
        // Every usage line fits the box beside the scroll bar: none is wrapped.
        const qreal room = dialog.Memo1->viewport()->width() - 2 * dialog.Memo1->document()->documentMargin();
        for (const QString& line : kUsageLines)
            QVERIFY2(dialog.Memo1->fontMetrics().horizontalAdvance(line) <= room,
                qPrintable(QStringLiteral("%1: %2 px, the box %3 px")
                               .arg(line)
                               .arg(dialog.Memo1->fontMetrics().horizontalAdvance(line))
                               .arg(room)));
    }

    void dialogsIgnoreEscapeAndOpenCentredWithOkFocused()
    {
        TPagesDlg dialog;
        bool stillOpenAfterEscape = false;
        bool okFocused = false;
        QPoint centre;
        QTimer::singleShot(50, &dialog, [&] {
            okFocused = dialog.focusWidget() == dialog.OKBtn;
            centre = dialog.frameGeometry().center();
            QTest::keyClick(&dialog, Qt::Key_Escape);
            stillOpenAfterEscape = dialog.isVisible();
            dialog.OKBtn->click();
        });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QVERIFY(stillOpenAfterEscape);
        QVERIFY(okFocused);
        const QPoint screenCentre = dialog.screen()->availableGeometry().center();
        QVERIFY((centre - screenCentre).manhattanLength() <= 2);

        // Edited text stays for the next showing.
        dialog.Memo1->setPlainText("edited");
        QTimer::singleShot(20, &dialog, [&] { dialog.OKBtn->click(); });
        dialog.exec();
        QCOMPARE(dialog.Memo1->toPlainText(), QStringLiteral("edited"));
    }

    void applicationTitleFromTheProgramFile_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        // The first character is kept as it is: the executable mireval gives "mireval".
        QTest::newRow("plain") << "/usr/bin/mireval"
                               << "mireval";
        QTest::newRow("upper case") << "C:/Tools/MIREVAL.EXE"
                                    << "Mireval";
        QTest::newRow("first dot") << "/opt/Mireval.tar.gz"
                                   << "Mireval";
        QTest::newRow("no folder") << "mIREVAL"
                                   << "mireval";
    }

    void applicationTitleFromTheProgramFile()
    {
        QFETCH(QString, path);
        QFETCH(QString, title);
        QCOMPARE(ApplicationTitleFromPath(path), title);
    }

    void errorDialogAppendsAFullStop()
    {
        QCOMPARE(
            ErrorDialogText("'' は浮動小数点数ではありません"), QStringLiteral("'' は浮動小数点数ではありません."));
        QCOMPARE(ErrorDialogText("done."), QStringLiteral("done."));
        QCOMPARE(ErrorDialogText("a-"), QStringLiteral("a-")); // '-' sorts before '.'
        QCOMPARE(ErrorDialogText(""), QString());
    }
};

QTEST_MAIN(DialogsTest)
#include "DialogsTest.moc"
