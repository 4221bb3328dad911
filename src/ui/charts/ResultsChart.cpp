#include "ui/charts/ResultsChart.h"

#include "collect/Engines.h"
#include "platform/files/SafeFile.h"
#include "platform/system/Translations.h"
#include "platform/tables/MemTable.h"
#include "run/ExportRows.h"
#include "run/TabFilter.h"
#include "ui/results/ResultsColumns.h"
#include "ui/results/ResultsModel.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QSvgGenerator>
#include <QTimer>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

struct TText {
    Q_DECLARE_TR_FUNCTIONS(ResultsChart)
};

// Redraws while rows arrive at most this often.
constexpr int kRefreshMsecs = 300;

// A legend marker and the gaps around it and its label.
constexpr qreal kLegendMarkerRoom = 48;

QColor EngineColour(const QString& engine) {
    return EngineOf(engine) == TEngine::Google ? QColor(66, 133, 244) : QColor(252, 63, 29);
}

QString ValueText(double value) {
    return ShownNumber(value, value == std::floor(value) ? 0 : 1);
}

// The tab as the chart names it: "All" in the language in force, a phrase as it is.
QString ShownTab(const QString& tabCaption) {
    return tabCaption == kAllTabCaption ? TText::tr("All") : tabCaption;
}

} // namespace

QString ChartMeasureCaption(TResultField measure) {
    for (int c = 0; c < kResultsColumnCount; ++c) {
        if (ResultsColumn(c).field == measure)
            return ResultsColumn(c).Caption();
    }
    return ResultFieldName(measure);
}

QChart* BuildResultsChart(const TChartData& data, const QString& tabCaption, const QPalette* palette) {
    auto* chart = new QChart;
    // The theme first: it would recolour the series added before it.
    if (palette && palette->color(QPalette::Window).lightness() < 128) {
        chart->setTheme(QChart::ChartThemeDark);
        chart->setBackgroundBrush(palette->brush(QPalette::Window));
        chart->setTitleBrush(palette->brush(QPalette::WindowText));
        chart->legend()->setLabelColor(palette->color(QPalette::WindowText));
    }
    chart->setTitle(
        TText::tr("%1 by position: %2").arg(ChartMeasureCaption(data.measure), ShownTab(tabCaption)));
    // At the bottom the four labels share one row and get cut ("Яндекс av…").
    chart->legend()->setAlignment(Qt::AlignRight);

    QStringList categories;
    for (int p = 1; p <= data.maxPosition; ++p)
        categories.append(QString::number(p));
    auto* axisX = new QBarCategoryAxis;
    axisX->append(categories);
    axisX->setTitleText(TText::tr("position"));
    auto* axisY = new QValueAxis;
    axisY->setLabelFormat(QStringLiteral("%d"));
    axisY->setTitleText(ChartMeasureCaption(data.measure));
    chart->addAxis(axisX, Qt::AlignBottom);
    chart->addAxis(axisY, Qt::AlignLeft);

    double top = 0;
    auto* bars = new QBarSeries;
    for (const TChartSeries& series : data.series) {
        auto* set = new QBarSet(EngineCaption(series.engine));
        set->setColor(EngineColour(series.engine));
        set->setBorderColor(EngineColour(series.engine).darker(130));
        for (const TChartBar& bar : series.bars) {
            set->append(bar.value.value_or(0));
            top = std::max(top, bar.value.value_or(0));
        }
        bars->append(set);
    }
    chart->addSeries(bars);
    bars->attachAxis(axisX);
    bars->attachAxis(axisY);

    for (const TChartSeries& series : data.series) {
        if (!series.average || data.maxPosition < 1)
            continue;
        auto* line = new QLineSeries;
        line->setName(TText::tr("%1 average").arg(EngineCaption(series.engine)));
        QPen pen(EngineColour(series.engine).darker(115));
        pen.setWidth(2);
        pen.setStyle(Qt::DashLine);
        line->setPen(pen);
        // Across the whole category axis, which runs from -0.5 to N - 0.5.
        line->append(-0.5, *series.average);
        line->append(data.maxPosition - 0.5, *series.average);
        top = std::max(top, *series.average);
        chart->addSeries(line);
        line->attachAxis(axisX);
        line->attachAxis(axisY);
    }
    axisY->setRange(0, top > 0 ? top * 1.1 : 1);
    axisY->applyNiceNumbers();
    // The legend would elide its labels to a share of the chart's width; it gets the widest
    // label's room with its marker.
    const QFontMetricsF metrics(chart->legend()->font());
    qreal widest = 0;
    for (const QLegendMarker* marker : chart->legend()->markers())
        widest = std::max(widest, metrics.horizontalAdvance(marker->label()));
    chart->legend()->setMinimumWidth(widest + kLegendMarkerRoom);
    if (palette && chart->theme() == QChart::ChartThemeDark) {
        for (QAbstractAxis* axis : {static_cast<QAbstractAxis*>(axisX), static_cast<QAbstractAxis*>(axisY)}) {
            axis->setLabelsColor(palette->color(QPalette::WindowText));
            axis->setTitleBrush(palette->brush(QPalette::WindowText));
        }
    }
    return chart;
}

QString SaveResultsChart(const TChartData& data, const QString& tabCaption, const QString& fileName,
                         const QSize& size) {
    // A scene of its own, so that the picture does not depend on a window or its size.
    QGraphicsScene scene;
    QChart* chart = BuildResultsChart(data, tabCaption);
    scene.addItem(chart); // the scene owns the chart from here
    chart->setGeometry(0, 0, size.width(), size.height());
    const QRectF area(0, 0, size.width(), size.height());

    // Drawn in memory, then written as every file of the program is (platform/files/SafeFile.h), so
    // a failed write leaves the previous picture and names the system's reason.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (fileName.endsWith(u".svg", Qt::CaseInsensitive)) {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(size);
        svg.setViewBox(area);
        svg.setTitle(chart->title());
        QPainter painter;
        if (!painter.begin(&svg))
            return TText::tr("Cannot write the file \"%1\": the picture could not be drawn").arg(fileName);
        scene.render(&painter, area, area);
        painter.end();
    } else {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            scene.render(&painter, area, area);
        }
        if (!image.save(&buffer, "PNG"))
            return TText::tr("Cannot write the file \"%1\": the picture could not be encoded").arg(fileName);
    }
    if (const QString reason = WriteFileSafely(fileName, bytes); !reason.isEmpty())
        return TText::tr("Cannot write the file \"%1\": %2").arg(fileName, reason);
    return QString();
}

QString SaveTabChart(TMemTable& mainTable, const QString& tab, const QString& measure,
                     const QString& fileName) {
    const TResultField field = measure.isEmpty() ? kDefaultChartMeasure : ChartMeasureField(measure);
    return SaveResultsChart(ComputeChartData(mainTable, TabRows(mainTable, tab), field), tab, fileName);
}

TResultsChartView::TResultsChartView(TMemTable* mainTable, TResultsModel* model, QWidget* parent)
    : QWidget(parent), table(mainTable) {
    setObjectName(QStringLiteral("pnlChart"));
    measureBox = new QComboBox(this);
    measureBox->setObjectName(QStringLiteral("cbChartMeasure"));
    for (const TResultField field : kAveragedFields)
        measureBox->addItem(ChartMeasureCaption(field), static_cast<int>(field));
    measureBox->setCurrentIndex(AveragedIndexOf(measure));
    auto* save = new QPushButton(TText::tr("Save picture…"), this);
    save->setObjectName(QStringLiteral("btnSaveChart"));
    chartView = new QChartView(this);
    chartView->setRenderHint(QPainter::Antialiasing);
    chartView->setMinimumSize(260, 200);
    hoverLabel = new QLabel(this);
    hoverLabel->setObjectName(QStringLiteral("lblChartHover"));
    hoverLabel->setWordWrap(true);
    hoverLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    hoverLabel->setContentsMargins(6, 2, 6, 4);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(4, 4, 4, 0);
    top->addWidget(new QLabel(TText::tr("Measure:"), this));
    top->addWidget(measureBox, 1);
    top->addWidget(save);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addWidget(chartView, 1);
    layout->addWidget(hoverLabel);

    refreshTimer = new QTimer(this);
    refreshTimer->setSingleShot(true);
    refreshTimer->setInterval(kRefreshMsecs);
    connect(refreshTimer, &QTimer::timeout, this, &TResultsChartView::Refresh);
    connect(measureBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        measure = static_cast<TResultField>(measureBox->itemData(index).toInt());
        Refresh();
    });
    connect(save, &QPushButton::clicked, this, &TResultsChartView::SaveClicked);
    if (model) {
        connect(model, &TResultsModel::flushed, this, &TResultsChartView::ScheduleRefresh);
        connect(model, &QAbstractItemModel::modelReset, this, &TResultsChartView::ScheduleRefresh);
    }
    Refresh();
}

void TResultsChartView::SetMeasure(TResultField field) {
    const int index = AveragedIndexOf(field);
    if (index >= 0)
        measureBox->setCurrentIndex(index); // redraws through the box's signal
}

void TResultsChartView::SetTabCaption(const QString& caption) {
    tabCaption = caption;
    ScheduleRefresh();
}

void TResultsChartView::ScheduleRefresh() {
    // Hidden (the main window's chart until its button is pressed), the chart would walk every
    // row of the tab several times a second for nothing; whoever shows it refreshes it.
    if (isHidden())
        return;
    if (!refreshTimer->isActive())
        refreshTimer->start();
}

QChart* TResultsChartView::Chart() const {
    return chartView->chart();
}

void TResultsChartView::Refresh() {
    refreshTimer->stop();
    data = table ? ComputeChartData(*table, VisibleRows(*table), measure) : TChartData{measure, 0, {}};
    const QPalette shown = palette();
    QChart* chart = BuildResultsChart(data, tabCaption, &shown);
    const auto* bars =
        chart->series().isEmpty() ? nullptr : qobject_cast<QBarSeries*>(chart->series().first());
    if (bars) {
        const QList<QBarSet*> sets = bars->barSets();
        for (int s = 0; s < sets.size(); ++s) {
            connect(sets[s], &QBarSet::hovered, this,
                    [this, s](bool status, int index) { BarHovered(s, status, index); });
            connect(sets[s], &QBarSet::clicked, this, [this, s](int index) {
                const TChartBar& bar = data.series[s].bars[static_cast<size_t>(index)];
                if (!bar.recIds.isEmpty())
                    emit rowClicked(bar.recIds.first());
            });
        }
    }
    if (const std::optional<double> mine =
            myValue && data.maxPosition >= 1 ? myValue(measure) : std::nullopt) {
        auto* line = new QLineSeries;
        line->setName(TText::tr("My page"));
        QPen pen(QColor(46, 160, 67));
        pen.setWidth(2);
        pen.setStyle(Qt::DotLine);
        line->setPen(pen);
        line->append(-0.5, *mine);
        line->append(data.maxPosition - 0.5, *mine);
        chart->addSeries(line);
        for (QAbstractAxis* axis : chart->axes())
            line->attachAxis(axis);
        if (auto* axisY = qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical).value(0));
            axisY && *mine > axisY->max()) {
            axisY->setRange(0, *mine * 1.1);
            axisY->applyNiceNumbers();
        }
    }
    // The view releases the old chart without deleting it.
    std::unique_ptr<QChart> old(chartView->chart());
    chartView->setChart(chart);
}

void TResultsChartView::SetMyValue(std::function<std::optional<double>(TResultField measure)> source) {
    myValue = std::move(source);
}

void TResultsChartView::BarHovered(int series, bool status, int index) {
    // Leaving a bar keeps its text: a tooltip vanished as soon as the pointer moved.
    if (!status || series >= data.series.size() || index < 0 ||
        index >= static_cast<int>(data.series[series].bars.size()))
        return;
    const TChartSeries& s = data.series[series];
    const TChartBar& bar = s.bars[static_cast<size_t>(index)];
    QString text =
        TText::tr("%1, position %2").arg(EngineCaption(s.engine), QString::number(bar.position)) + u'\n';
    if (!bar.value)
        text += TText::tr("no counted page");
    else if (bar.recIds.size() == 1)
        text += bar.url +
                QStringLiteral("\n%1: %2").arg(ChartMeasureCaption(data.measure), ValueText(*bar.value));
    else
        text += TText::tr("%1: %2 (average of %3 pages)")
                    .arg(ChartMeasureCaption(data.measure), ValueText(*bar.value),
                         QString::number(bar.recIds.size()));
    hoverLabel->setText(text);
}

QString TResultsChartView::HoverText() const {
    return hoverLabel->text();
}

QString TResultsChartView::SaveTo(const QString& fileName) const {
    return SaveResultsChart(data, tabCaption, fileName);
}

void TResultsChartView::SaveClicked() {
    QFileDialog dialog(this, TText::tr("Save chart"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({TText::tr("PNG image (*.png)"), TText::tr("SVG image (*.svg)")});
    dialog.setDefaultSuffix(QStringLiteral("png"));
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
        dialog.setDefaultSuffix(filter.contains(u"svg") ? QStringLiteral("svg") : QStringLiteral("png"));
    });
    dialog.selectFile(QStringLiteral("pkd_chart.png"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString error = SaveTo(dialog.selectedFiles().first());
    if (!error.isEmpty())
        QMessageBox::critical(this, QStringLiteral("Pellova Kwendari"), error);
}
