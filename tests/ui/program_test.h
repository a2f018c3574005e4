// The base of the window tests that run the whole program: each test
// function gets a program of its own, and ends by checking what the
// scripted user saw. Qt Test calls init() and cleanup() on the test class
// itself; those slots call these.
#pragma once

#include "program_fixture.h"

#include <QObject>

#include <memory>

namespace orvanta::testing {

class ProgramTest : public QObject {
    Q_OBJECT

protected:
    enum class StartWith { Nothing, NewSkin };
    enum class Expect { NoProblems, NoEventsOrProblems };

    // A fresh program, for a test that starts it itself.
    void makeProgram();
    // A fresh program, started, with File > New Skin done when asked; false
    // when its main window did not become the active one.
    bool startProgram(StartWith with);
    // Ends the program. The test fails when the scripted user was asked
    // anything the script did not foresee or an answer was left unused,
    // and with NoEventsOrProblems also when it saw or heard anything.
    void finishProgram(Expect expect);

    std::unique_ptr<ProgramFixture> m_fx;
};

} // namespace orvanta::testing
