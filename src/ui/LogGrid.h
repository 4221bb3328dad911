#pragma once

#include <QTableView>

class TLogModel;

// The event log grid `cxgrdLog`: read-only, one line per message, the message and error
// columns sharing the width that time and type leave. The focused row stays where it is while
// messages arrive; the very first message gets the focus.
class TLogGrid final : public QTableView {
    Q_OBJECT
public:
    explicit TLogGrid(QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(TLogGrid)

    void SetLogModel(TLogModel* model);

private:
    void FocusFirstRowIfNone();
};
