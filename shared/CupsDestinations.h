// SPDX-License-Identifier: MIT
#pragma once

// Printers of the configured CUPS server as lp sees them (the user's
// lpoptions included). The window and quillmark-print look them up by the
// same rules, kept here: how "queue/instance" names a destination, which one
// is the default, and when the server counts as unreachable (a lookup found
// nothing and the server takes no connection). The window lists every
// destination (CupsDestinations); the text printer asks for its one
// destination alone (CupsNamedDestination), which is much quicker.

#include <QByteArray>
#include <QString>

struct cups_dest_s;
struct _http_s;

// Why a lookup by name found no destination.
enum class CupsLookup { Found, NoSuchPrinter, NoDefault, ServerUnreachable };

// "queue" or "queue/instance", taken apart as CUPS names destinations.
struct CupsDestinationName {
    explicit CupsDestinationName(const QString& name);
    QByteArray queue;
    QByteArray instance;
    // Null for the default, when there is no queue.
    const char* queueOrNull() const { return queue.isEmpty() ? nullptr : queue.constData(); }
    const char* instanceOrNull() const { return instance.isEmpty() ? nullptr : instance.constData(); }
};

// Whether the configured server takes a connection within the bound.
bool cupsServerAnswers(int boundMilliseconds);

// What the person is told when a lookup of name (the default, when empty)
// found nothing.
QString cupsLookupProblem(CupsLookup lookup, const QString& name);

class CupsDestinations {
public:
    // On the given connection to the server, or on the default one; a server
    // that does not answer within the bound counts as unreachable.
    explicit CupsDestinations(_http_s* http = nullptr, int boundMilliseconds = 5000);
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
    // find(), or the default for an empty name; *lookup says why there is none.
    cups_dest_s* lookUp(const QString& name, CupsLookup* lookup) const;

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

// One destination by name (the user's default when the name is empty), asked
// of the server alone rather than with every other printer.
class CupsNamedDestination {
public:
    explicit CupsNamedDestination(const QString& name, _http_s* http = nullptr, int boundMilliseconds = 5000);
    ~CupsNamedDestination();
    CupsNamedDestination(const CupsNamedDestination&) = delete;
    CupsNamedDestination& operator=(const CupsNamedDestination&) = delete;

    cups_dest_s* get() const { return m_destination; }
    CupsLookup lookup() const { return m_lookup; }
    // Why there is none, as the person is told; empty when found.
    QString problem() const;

private:
    QString m_name;
    cups_dest_s* m_destination = nullptr;
    CupsLookup m_lookup = CupsLookup::Found;
};
