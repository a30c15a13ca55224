// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Desktop.h"

// Desktop requests handed to QDesktopServices, returning whether Qt reported success.
class QtDesktop final : public Desktop {
public:
    bool openUrl(const QString& url) override;
    bool openFolder(const QString& folder) override;
};
