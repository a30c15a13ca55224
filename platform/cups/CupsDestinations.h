// SPDX-License-Identifier: MIT
#pragma once

// The destinations of the configured CUPS server as lp sees them (the user's
// lpoptions included), asked for once and freed at the end of scope. The
// window's printer list and quillmark-print both look printers up here, so
// they agree on the default and on when the server cannot be reached.

#include <QString>

struct cups_dest_s;
struct _http_s;

class CupsDestinations {
public:
    // On the given connection to the server, or on the default one.
    explicit CupsDestinations(_http_s* http = nullptr);
    ~CupsDestinations();
    CupsDestinations(const CupsDestinations&) = delete;
    CupsDestinations& operator=(const CupsDestinations&) = delete;

    int count() const { return m_count; }
    cups_dest_s* all() const { return m_destinations; }
    cups_dest_s* at(int index) const;
    // The user's default destination; none when no default is set.
    cups_dest_s* defaultDestination() const;
    // The destination "queue" or "queue/instance", exactly; none when unknown.
    cups_dest_s* find(const QString& name) const;

    // True when the list is empty because the server did not answer, rather
    // than because it has no printers; status() and problem() then say why.
    bool serverUnreachable() const { return m_unreachable; }
    int status() const { return m_status; }
    QString problem() const { return m_problem; }

    // "queue", or "queue/instance" for an lpoptions instance.
    static QString nameOf(const cups_dest_s& destination);

private:
    int m_count = 0;
    cups_dest_s* m_destinations = nullptr;
    bool m_unreachable = false;
    int m_status = 0;
    QString m_problem;
};
