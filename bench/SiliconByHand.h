#pragma once

#include "ui/TForm1.h"

#include <QLineEdit>
#include <QStringList>
#include <array>

namespace mireval::bench {

// Si's host values typed by hand (no sample chosen) and every dopant but the
// donors ND at 0: the window's benchmarks type their level and step after it.
inline void TypeSiliconByHand(TForm1& form)
{
    const QStringList host { "1.17", "4.73", "636", "0.33", "0.55", "6" };
    const std::array<QLineEdit*, 6> details { form.Edit9, form.Edit10, form.Edit11, form.Edit12, form.Edit13,
        form.Edit14 };
    for (std::size_t i = 0; i < details.size(); ++i)
        details[i]->setText(host[static_cast<qsizetype>(i)]);
    for (QLineEdit* edit : { form.Edit3, form.Edit4, form.Edit15, form.Edit16, form.Edit17, form.Edit18 })
        edit->setText("0");
}

} // namespace mireval::bench
