// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// The desktop's handlers: a web address opens in the browser, a folder in the
// file manager. Nothing is run through a shell.
class Desktop {
public:
    virtual ~Desktop() = default;
    // False when no handler took the address.
    virtual bool openUrl(const QString& url) = 0;
    virtual bool openFolder(const QString& folder) = 0;
};
