/*
 * Runs one program per test: finishProgram copies what the scripted user recorded, destroys the
 * fixture, then compares.
 */
#include "program_test.h"

#include <QtTest>

namespace orvanta::testing {

void ProgramTest::makeProgram()
{
    m_fx = std::make_unique<ProgramFixture>();
}

bool ProgramTest::startProgram(StartWith with)
{
    makeProgram();
    if (!m_fx->start())
        return false;
    if (with == StartWith::NewSkin)
        m_fx->action("NewSkin1")->trigger();
    return true;
}

void ProgramTest::finishProgram(Expect expect)
{
    const QStringList events = m_fx->events();
    const QStringList problems = m_fx->problems();
    // A failing QCOMPARE returns at once, so the program has to end before the first one.
    m_fx.reset();
    if (expect == Expect::NoEventsOrProblems)
        QCOMPARE(events, QStringList());
    QCOMPARE(problems, QStringList());
}

} // namespace orvanta::testing
