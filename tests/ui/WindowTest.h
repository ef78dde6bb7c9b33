#pragma once

// The base of the window suites: the fonts installed once, and a fresh
// window for every test, made in init() and gone in cleanup(). QtTest finds
// these slots through the derived suite's meta-object, so a suite declares
// only its tests; it starts elsewhere through the hooks, never by declaring
// init() again (that would hide this one).
#include "WindowFixture.h"

#include <QObject>
#include <memory>

namespace mireval::testing {

// How a test's window starts: on screen, or as constructed (for the checks
// of the start-up state and of what showing it does).
enum class WindowStart { Shown, Hidden };

class WindowTest : public QObject {
    Q_OBJECT

public:
    explicit WindowTest(WindowStart start = WindowStart::Shown)
        : m_start(start)
    {
    }

protected:
    std::unique_ptr<WindowFixture> window;
    TForm1* form = nullptr;
    ScriptedMessages* messages = nullptr;

    // Replaces the window with a fresh one, started as the suite's are: one
    // window at a time.
    void openWindow();

    // Once, before the first test, after the fonts.
    virtual void prepareSuite() { }
    // Each fresh window, once it has started.
    virtual void prepareWindow() { }

private slots:
    void initTestCase();
    void init();
    void cleanup();

private:
    WindowStart m_start;
};

} // namespace mireval::testing
