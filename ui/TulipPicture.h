#pragma once

#include <QImage>

namespace mireval {

// The program's picture: a red tulip, 48 x 51 pixels, 24-bit, painted here.
QImage TulipPicture();

} // namespace mireval
