#pragma once

#include <QString>
#include <optional>

class QFileDialog;

namespace mireval {

// Shows a file dialog, offering `offered` when it is not empty, and gives the
// name it was accepted with; none when it was cancelled. The name is the one
// the dialog announced on accepting: asking it afterwards could give another,
// once its folder has finished loading and its list has selected the name
// offered.
std::optional<QString> ChooseFileName(QFileDialog* dialog, const QString& offered);

} // namespace mireval
