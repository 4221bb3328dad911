#pragma once

#include <QStringList>

class QWidget;
class THistoryRecorder;
class TRunController;

// GUI thread, before a run starts: when [General] ConfirmCost is set and the estimated price of
// `memoLines` (with the history's cache, opened through `history` when there is one) exceeds
// it, asks whether to start (message box "msgConfirmCost", No by default). True: start.
// `title` is the message box's.
bool ConfirmRunCost(QWidget* parent, const QString& title, TRunController& controller,
                    THistoryRecorder* history, const QStringList& memoLines);
