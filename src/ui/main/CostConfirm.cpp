#include "ui/main/CostConfirm.h"

#include "advice/CostEstimate.h"
#include "control/HistoryRecorder.h"
#include "control/RunController.h"
#include "settings/PaidSettings.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace {

struct TText {
    Q_DECLARE_TR_FUNCTIONS(CostConfirm)
};

} // namespace

bool ConfirmRunCost(QWidget* parent, const QString& title, TRunController& controller,
                    THistoryRecorder* history, const QStringList& memoLines) {
    const std::optional<double> limit = ConfirmCostLimit();
    if (!limit)
        return true;
    if (history)
        history->OpenAnswerCache();
    const std::optional<double> price = TotalPrice(controller.Estimate(memoLines));
    if (!price || *price <= *limit)
        return true;
    QMessageBox question(QMessageBox::Question, title,
                         TText::tr("The paid requests of this run may cost up to %1, more than "
                                   "ConfirmCost (%2). Start the run?")
                             .arg(QString::number(*price, 'f', 2), QString::number(*limit, 'f', 2)),
                         QMessageBox::Yes | QMessageBox::No, parent);
    question.setObjectName(QStringLiteral("msgConfirmCost"));
    question.setDefaultButton(QMessageBox::No);
    return question.exec() == QMessageBox::Yes;
}
