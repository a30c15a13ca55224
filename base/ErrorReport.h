// SPDX-License-Identifier: MIT
#pragma once

// The common failure report of the guarded procedures, and the Guard that
// gives a procedure numbered steps: a step that fails shows one report naming
// the procedure and the step's line, then the procedure goes on with its next
// step. A routine without a guard of its own simply throws, and the step that
// called it reports the failure.

#include "platform/Dialogs.h"
#include "platform/Failure.h"

#include <QString>
#include <exception>
#include <utility>

// The report's text: description, CR LF, "in <procedure> at line <n>", two
// bare CRs, then the request for a screenshot.
QString errorReportText(const QString& procedure, int line, const QString& description);

void ShowErrorReport(Dialogs& dialogs, const QString& procedure, int line, const QString& description);

class Guard {
public:
    Guard(Dialogs& dialogs, QString procedure)
        : m_dialogs(dialogs)
        , m_procedure(std::move(procedure))
    {
    }

    // Runs one numbered step; a failure is reported and the caller goes on.
    // True when the step ran to its end, for a caller that skips what
    // depends on it.
    template <class Body> bool step(int line, Body&& body)
    {
        m_line = line;
        return attempt(std::forward<Body>(body));
    }

    // The test of a conditional step: when evaluating it fails, the failure
    // is reported and the branch for a true test runs.
    template <class Condition> bool test(int line, Condition&& condition)
    {
        m_line = line;
        bool result = true;
        attempt([&] { result = std::forward<Condition>(condition)(); });
        return result;
    }

    int line() const { return m_line; }
    const QString& procedure() const { return m_procedure; }

private:
    // Runs the body; a failure is reported under the current line.
    template <class Body> bool attempt(Body&& body)
    {
        try {
            std::forward<Body>(body)();
            return true;
        } catch (const Failure& failure) {
            report(failure.description());
        } catch (const std::exception& failure) {
            report(QString::fromLocal8Bit(failure.what()));
        }
        return false;
    }

    void report(const QString& description) { ShowErrorReport(m_dialogs, m_procedure, m_line, description); }

    Dialogs& m_dialogs;
    QString m_procedure;
    int m_line = 0;
};
