// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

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
};
