#include "sweep/HostModelHelp.h"

namespace mireval {

std::string HostModelHelpText(HelpReader reader)
{
    const bool terminal = reader == HelpReader::Terminal;
    // How a point outside the measured ranges is marked: a CSV flag, or the window's warning.
    const std::string mark = terminal ? " unmeasured の印" : "「実測に基づくモデルの\n        範囲外」の警告";
    return std::string("試料のモデル:\n  標準 (") + (terminal ? "standard、" : "") + "既定)"
        + R"(  試料の表の値 (Varshni の Eg(T) と一定の有効質量)
    と、このプログラムの定数で計算します。
  実測に基づく ()"
        + (terminal ? "measured" : "オプションの「実測に基づく試料のモデル」") + R"()  測定に基づく値と現在の
    定数 (CODATA 2018) で計算します。表の試料 (試料を選んだとき、または表と
    同じ試料の値) だけに働き、ほかの試料の値では標準のモデルと同じです。
    Si  Eg(T): Pässler, Phys. Rev. B 66, 085201 (2002) (2〜415 K の測定への
        当てはめ)。√(Nc·Nv): Couderc, Amara & Lemiti, J. Appl. Phys. 115,
        093705 (2014) (50〜400 K)。Nc は Green, J. Appl. Phys. 67, 2944
        (1990) の電子の質量。ni は Misiakos & Tsamakis, J. Appl. Phys. 74,
        3293 (1993) の測定 (78〜340 K) と 195〜340 K で 10 % 以内です。
    Ge  Eg(T): Thurmond (1975) の Varshni の値 (表と同じ)。Nc, Nv: Sze & Ng,
        Physics of Semiconductor Devices 第3版の 300 K の値を T^1.5 で延ばし
        たもの。ni は Morin & Maita, Phys. Rev. 94, 1525 (1954) (200〜400 K)
        と 15 % 以内です。
    GaAs, InP, GaN, 4H-SiC  表の値 (出典は下) と現在の定数。
    準位  Si の P, As, B は、密度とともに浅くなり、一部がバンドの裾に移って
        イオン化します: Altermatt et al., J. Appl. Phys. 100, 113715 (2006)
        (1e16〜1e20 cm^-3、室温の測定)。法則はモット転移の密度を越えて
        なめらかに続きます。法則は不純物の種類に付き、フィットで準位が動いても
        その準位に比例して保たれます。種類は)"
        + (terminal ? " --donor などで指定します。省略\n        すると" : "") + R"(準位が表の値に等しいものです。
        300 K より低温では法則は測られていません。絶縁体の密度 (モット転移
        の密度の半分以下) では、バンドの裾も 300 K から 200 K までになめらか
        に準位に戻って凍結し、金属の密度 (2倍以上) では法則のままです。その温度で法則が準位か準位に残る割合を
        1 % より大きく動かす密度の点には)"
        + mark + R"(が付き、
        温度領域の解析の当てはめから除かれます。
        ほかの試料と不純物には確かめた測定の法則がないので、準位を変えず、
        モット転移の密度 N_M の半分から2倍までで連続にバンドへ移します (N_M
        でちょうど半分)。その範囲の点にも)"
        + mark + R"(が付きます。
        高濃度ではフェルミ・ディラック統計と合わせて使ってください (EF が
        バンドの中に入るところまで解きます)。
  モデルはパラメータファイルに保存しません。開いた後も選び直してください。

試料の表の出典:
  GaAs  Eg(T)・電子の質量: Vurgaftman, Meyer & Ram-Mohan, J. Appl. Phys. 89,
        5815 (2001)。ni(300 K) 2.1e6 cm^-3 (Sze & Ng)。
        準位 Si 5.8, Se 5.9, Te 5.8, S 6.1; C 26, Be 28, Mg 28, Zn 31 meV
        (Sze & Ng、低温の測定)。
  InP   Eg(T)・電子の質量: Vurgaftman et al. (2001)。Nv(300 K) 1.1e19 cm^-3
        (Levinshtein et al. 1996)。ドナーは有効質量近似の 6.9 meV。
        C 44.6, Be 41.3, Mg 41.0 meV: Skromme et al., Appl. Phys. Lett. 44,
        319 (1984) (1.7〜20 K)。Zn 46 meV (Levinshtein et al.)。
  GaN   (ウルツ鉱) Eg(T)・電子の質量: Vurgaftman & Meyer, J. Appl. Phys. 94,
        3675 (2003)。Nv(300 K) 4.6e19 cm^-3 (Levinshtein et al. 2001)。
        Si 30.2, O 33.2 meV: Moore et al., Appl. Phys. Lett. 79, 2570
        (2001) (低温の赤外・発光)。Mg 170 meV: Götz et al., Appl. Phys.
        Lett. 68, 667 (1996) (ホール効果、室温付近)。
  4H-SiC  Eg(T) (300 K で 3.23 eV)・Nc・Nv (300 K の値)、Al 200, B 285 meV:
        Levinshtein, Rumyantsev & Shur (2001)。N の六方 (h)・立方 (k) 位置
        52.1, 91.8 meV: Götz et al., J. Appl. Phys. 73, 3332 (1993) (ホール
        効果、〜700 K)。P 53, 93 meV: Capano et al. (2000)。N や P は両方の
        位置に同じ数だけ入るので、ドナー,アクセプタ×２で、ドナー１に (h)、
        ドナー２に (k) を半分ずつの密度で入れます。
)";
}

} // namespace mireval
