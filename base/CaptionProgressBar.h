// SPDX-License-Identifier: MIT
#pragma once

#include <QProgressBar>

// A progress bar that shows a caption of its own, taken literally (a file
// name with "%p" in it stays as it is).
class CaptionProgressBar final : public QProgressBar {
    Q_OBJECT

public:
    explicit CaptionProgressBar(QWidget* parent = nullptr);

    void setCaption(const QString& caption);
    QString caption() const { return m_caption; }
    QString text() const override { return m_caption; }

private:
    QString m_caption;
};
