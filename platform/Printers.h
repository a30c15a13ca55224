// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QObject;

// What the print server says of a queue's state.
struct PrinterState {
    bool stopped = false;
    QStringList reasons; // its state reasons ("media-empty-error"), without "none"
    QString message; // its state message, "" when there is none
};

// What a queue can do with a printout, as the print server says.
struct PrinterCapabilities {
    // Its sides, as IPP names them ("one-sided", "two-sided-long-edge",
    // "two-sided-short-edge"); a queue that says nothing prints one-sided.
    QStringList sides;
    // Its paper sizes by media name ("iso_a4_210x297mm"), with the name
    // shown for each ("A4"), in the server's order.
    QStringList media;
    QStringList mediaLabels;
    QString defaultMedia; // "" when the server names none
};

// The print queues of the user's print server and the user's default one.
class Printers {
public:
    virtual ~Printers() = default;
    // Queue names in the server's order; empty when there are none.
    virtual QStringList names() = 0;
    // The user's default queue, "" when none is set; throws Failure when the
    // server cannot be asked.
    virtual QString defaultName() = 0;
    // Makes name the user's default; throws Failure for an unknown or empty
    // name or when the choice cannot be saved.
    virtual void setDefault(const QString& name) = 0;
    // Asks the server for the queue's state; answer comes from the event
    // loop, with nullopt when the server cannot be asked, does not answer
    // within its bound or knows no such queue; never once context is gone.
    // Nothing waits meanwhile.
    virtual void askState(
        const QString& name, QObject* context, std::function<void(std::optional<PrinterState>)> answer)
        = 0;
    // Asks the server what the queue can do, in the way askState asks: the
    // answer comes from the event loop, nullopt when the server cannot be
    // asked, does not answer within its bound or knows no such queue; never
    // once context is gone. Nothing waits meanwhile.
    virtual void askCapabilities(
        const QString& name, QObject* context, std::function<void(std::optional<PrinterCapabilities>)> answer)
        = 0;
};
