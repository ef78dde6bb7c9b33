#include "WindowTest.h"

#include "ui/Fonts.h"

namespace mireval::testing {

void WindowTest::openWindow()
{
    window.reset();
    window = std::make_unique<WindowFixture>();
    form = &window->form;
    messages = &window->messages;
    if (m_start == WindowStart::Shown)
        QVERIFY(window->Show());
    prepareWindow();
}

void WindowTest::initTestCase()
{
    InstallFontSubstitutes();
    prepareSuite();
}

void WindowTest::init()
{
    openWindow();
}

void WindowTest::cleanup()
{
    window.reset();
    form = nullptr;
    messages = nullptr;
}

} // namespace mireval::testing
