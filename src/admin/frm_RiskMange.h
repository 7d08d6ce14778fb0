#pragma once

#include <QWidget>

// The risk administration window: an ordinary top-level window that frees itself when closed.
// Its pages (access rights, global topics, topic counts, frequency bands) are not here yet.
class TfrmRiskMange : public QWidget {
    Q_OBJECT
public:
    explicit TfrmRiskMange(QWidget* parent = nullptr);
};
