#include "ui/results/PhraseTabBar.h"

#include <QEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStylePainter>
#include <QTabBar>
#include <QToolButton>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>

namespace {

// Tabs measured per turn of the event loop while it is idle: a text takes the style some tens of
// microseconds, so a turn stays within a few milliseconds.
constexpr int kIdleChunk = 200;
// The widest size hint: a wider one only makes the window's own hint absurd, and the bar takes
// the row's spare room anyway.
constexpr int kHintWidth = 1280;
// QTabBar's narrowest bar with scroll arrows: the arrows and a little room for a tab.
constexpr int kMinimumTabRoom = 75;
// One notch of a wheel without pixel steps.
constexpr int kWheelNotch = 120;

} // namespace

TPhraseTabBar::TPhraseTabBar(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
    setMouseTracking(true);
    const auto arrow = [this](const QString& name, Qt::ArrowType type) {
        auto* button = new QToolButton(this);
        button->setObjectName(name);
        button->setArrowType(type);
        button->setAutoRepeat(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->hide();
        return button;
    };
    leftArrow = arrow(QStringLiteral("ScrollLeftButton"), Qt::LeftArrow);
    rightArrow = arrow(QStringLiteral("ScrollRightButton"), Qt::RightArrow);
    connect(leftArrow, &QToolButton::clicked, this, &TPhraseTabBar::ScrollLeftOneTab);
    connect(rightArrow, &QToolButton::clicked, this, &TPhraseTabBar::ScrollRightOneTab);
    idlePlacing.setSingleShot(true);
    idlePlacing.setInterval(0);
    connect(&idlePlacing, &QTimer::timeout, this, &TPhraseTabBar::PlaceSomeWhileIdle);
    MeasureStyle();
}

int TPhraseTabBar::addTab(const QString& text) {
    return insertTab(-1, text);
}

int TPhraseTabBar::insertTab(int index, const QString& text) {
    if (index < 0 || index > count())
        index = count();
    tabs.insert(index, TTab{text, {}, {}});
    ForgetPlacesFrom(index);
    hover = -1;
    const bool first = count() == 1;
    if (first)
        current = 0;
    else if (index <= current)
        ++current;
    Arrange();
    if (!idlePlacing.isActive())
        idlePlacing.start();
    if (first)
        emit currentChanged(current);
    return index;
}

void TPhraseTabBar::removeTab(int index) {
    if (index < 0 || index >= count())
        return;
    tabs.removeAt(index);
    ForgetPlacesFrom(index);
    hover = -1;
    if (index > current) {
        Arrange();
        return;
    }
    if (index == current) {
        current = count() > 0 ? std::min(index, count() - 1) : -1;
        if (current >= 0)
            ScrollToShow(current);
    } else {
        --current;
    }
    Arrange();
    emit currentChanged(current);
}

QString TPhraseTabBar::tabText(int index) const {
    return index >= 0 && index < count() ? tabs.at(index).text : QString();
}

QVariant TPhraseTabBar::tabData(int index) const {
    return index >= 0 && index < count() ? tabs.at(index).data : QVariant();
}

void TPhraseTabBar::setTabData(int index, const QVariant& data) {
    if (index >= 0 && index < count())
        tabs[index].data = data;
}

QString TPhraseTabBar::tabToolTip(int index) const {
    return index >= 0 && index < count() ? tabs.at(index).toolTip : QString();
}

void TPhraseTabBar::setTabToolTip(int index, const QString& tip) {
    if (index >= 0 && index < count())
        tabs[index].toolTip = tip;
}

QRect TPhraseTabBar::tabRect(int index) const {
    if (index < 0 || index >= count())
        return QRect();
    const int start = TabStart(index);
    return QRect(start - offset, 0, TabEnd(index) - start, tabHeight);
}

int TPhraseTabBar::tabAt(const QPoint& position) const {
    if (position.y() < 0 || position.y() >= tabHeight || position.x() < 0 || position.x() >= ViewWidth())
        return -1;
    return IndexAtStripX(position.x() + offset);
}

QSize TPhraseTabBar::sizeHint() const {
    PlaceThroughX(kHintWidth);
    return QSize(ends.empty() ? 0 : std::min(ends.back(), kHintWidth), tabHeight);
}

QSize TPhraseTabBar::minimumSizeHint() const {
    return QSize(2 * arrowWidth + kMinimumTabRoom, tabHeight);
}

void TPhraseTabBar::setCurrentIndex(int index) {
    if (index < 0 || index >= count() || index == current)
        return;
    current = index;
    ScrollToShow(index);
    emit currentChanged(index);
}

bool TPhraseTabBar::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const int index = tabAt(help->pos());
        if (index >= 0 && !tabs.at(index).toolTip.isEmpty())
            QToolTip::showText(help->globalPos(), tabs.at(index).toolTip, this, tabRect(index));
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void TPhraseTabBar::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    const int view = ViewWidth();
    const int first = IndexAtStripX(offset);
    int last = first;
    if (first >= 0)
        while (last + 1 < count() && TabStart(last + 1) < offset + view)
            ++last;

    // The line under the tabs, broken under the current one, as a tab bar in document mode draws it.
    QStyleOptionTabBarBase base;
    base.initFrom(this);
    base.shape = QTabBar::RoundedNorth;
    base.documentMode = true;
    const int overlap = style()->pixelMetric(QStyle::PM_TabBarBaseOverlap, nullptr, this);
    base.rect = QRect(0, height() - overlap, width(), overlap);
    if (first >= 0) {
        base.tabBarRect = tabRect(first).united(tabRect(last));
        if (current >= first && current <= last)
            base.selectedTabRect = tabRect(current);
    }
    painter.drawPrimitive(QStyle::PE_FrameTabBarBase, base);
    if (first < 0)
        return;

    painter.setClipRect(QRect(0, 0, view, height()));
    const auto draw = [&](int index) {
        QStyleOptionTab option;
        option.initFrom(this);
        option.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
        option.rect = tabRect(index);
        option.text = tabs.at(index).text;
        option.shape = QTabBar::RoundedNorth;
        option.documentMode = true;
        option.tabIndex = index;
        if (index == current) {
            option.state |= QStyle::State_Selected;
            if (hasFocus())
                option.state |= QStyle::State_HasFocus;
        }
        if (index == hover)
            option.state |= QStyle::State_MouseOver;
        if (index == current + 1)
            option.selectedPosition = QStyleOptionTab::PreviousIsSelected;
        else if (index + 1 == current)
            option.selectedPosition = QStyleOptionTab::NextIsSelected;
        const bool beginning = index == 0;
        const bool end = index == count() - 1;
        option.position = beginning && end ? QStyleOptionTab::OnlyOneTab
                          : beginning      ? QStyleOptionTab::Beginning
                          : end            ? QStyleOptionTab::End
                                           : QStyleOptionTab::Middle;
        painter.drawControl(QStyle::CE_TabBarTab, option);
    };
    // The current tab last: it overlaps its neighbours.
    for (int index = first; index <= last; ++index)
        if (index != current)
            draw(index);
    if (current >= first && current <= last)
        draw(current);
}

void TPhraseTabBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Arrange();
}

void TPhraseTabBar::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        MeasureStyle();
        for (const TTab& tab : std::as_const(tabs))
            tab.width = -1;
        ends.clear();
        Arrange();
        updateGeometry();
        if (!idlePlacing.isActive())
            idlePlacing.start();
    }
    QWidget::changeEvent(event);
}

void TPhraseTabBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const int index = tabAt(event->position().toPoint());
    if (index >= 0)
        setCurrentIndex(index);
    event->accept();
}

void TPhraseTabBar::mouseMoveEvent(QMouseEvent* event) {
    SetHover(tabAt(event->position().toPoint()));
    QWidget::mouseMoveEvent(event);
}

void TPhraseTabBar::leaveEvent(QEvent* event) {
    SetHover(-1);
    QWidget::leaveEvent(event);
}

void TPhraseTabBar::wheelEvent(QWheelEvent* event) {
    // A touchpad's pixel steps scroll the tabs; a wheel's notches step from tab to tab, up for
    // the previous one, as a tab bar does.
    const QPoint pixels = event->pixelDelta();
    if (!pixels.isNull()) {
        const int delta = std::abs(pixels.x()) > std::abs(pixels.y()) ? pixels.x() : pixels.y();
        ScrollTo(offset - delta);
        event->accept();
        return;
    }
    const QPoint angle = event->angleDelta();
    wheelRemainder += std::abs(angle.x()) > std::abs(angle.y()) ? angle.x() : angle.y();
    const int steps = wheelRemainder / kWheelNotch;
    wheelRemainder -= steps * kWheelNotch;
    if (steps != 0 && current >= 0)
        setCurrentIndex(std::clamp(current - steps, 0, count() - 1));
    event->accept();
}

void TPhraseTabBar::keyPressEvent(QKeyEvent* event) {
    if (event->modifiers() != Qt::NoModifier && event->modifiers() != Qt::KeypadModifier) {
        event->ignore();
        return;
    }
    int target = -1;
    if (event->key() == Qt::Key_Left)
        target = current - 1;
    else if (event->key() == Qt::Key_Right)
        target = current + 1;
    else if (event->key() == Qt::Key_Home)
        target = 0;
    else if (event->key() == Qt::Key_End)
        target = count() - 1;
    else {
        event->ignore();
        return;
    }
    setCurrentIndex(target);
    event->accept();
}

void TPhraseTabBar::MeasureStyle() {
    measureOption = QStyleOptionTab();
    measureOption.initFrom(this);
    measureOption.shape = QTabBar::RoundedNorth;
    measureOption.documentMode = true;
    hSpace = style()->pixelMetric(QStyle::PM_TabBarTabHSpace, &measureOption, this);
    vSpace = style()->pixelMetric(QStyle::PM_TabBarTabVSpace, &measureOption, this);
    textHeight = fontMetrics().height();
    tabHeight =
        style()
            ->sizeFromContents(QStyle::CT_TabBarTab, &measureOption, QSize(hSpace, textHeight + vSpace), this)
            .height();
    arrowWidth = style()->pixelMetric(QStyle::PM_TabBarScrollButtonWidth, nullptr, this);
}

int TPhraseTabBar::MeasureTab(const QString& text) const {
    // As a tab bar measures a tab without icon or buttons: the text with its mnemonics, the
    // style's spacing, then the style's own additions.
    QStyleOptionTab option = measureOption;
    option.text = text;
    const int textWidth = fontMetrics().size(Qt::TextShowMnemonic, text).width();
    return style()
        ->sizeFromContents(QStyle::CT_TabBarTab, &option, QSize(textWidth + hSpace, textHeight + vSpace),
                           this)
        .width();
}

void TPhraseTabBar::PlaceThrough(int index) const {
    index = std::min(index, count() - 1);
    while (int(ends.size()) <= index) {
        const TTab& tab = tabs.at(qsizetype(ends.size()));
        if (tab.width < 0)
            tab.width = MeasureTab(tab.text);
        ends.push_back((ends.empty() ? 0 : ends.back()) + tab.width);
    }
}

void TPhraseTabBar::PlaceThroughX(int x) const {
    while (int(ends.size()) < count() && (ends.empty() || ends.back() <= x))
        PlaceThrough(int(ends.size()));
}

void TPhraseTabBar::PlaceSomeWhileIdle() {
    PlaceThrough(int(ends.size()) + kIdleChunk - 1);
    if (int(ends.size()) < count())
        idlePlacing.start();
}

void TPhraseTabBar::ForgetPlacesFrom(int index) {
    if (int(ends.size()) > index)
        ends.resize(size_t(index));
}

int TPhraseTabBar::TabStart(int index) const {
    PlaceThrough(index);
    return index == 0 ? 0 : ends[size_t(index) - 1];
}

int TPhraseTabBar::TabEnd(int index) const {
    PlaceThrough(index);
    return ends[size_t(index)];
}

int TPhraseTabBar::IndexAtStripX(int x) const {
    if (x < 0)
        return -1;
    PlaceThroughX(x);
    const auto after = std::upper_bound(ends.begin(), ends.end(), x);
    return after == ends.end() ? -1 : int(after - ends.begin());
}

bool TPhraseTabBar::Overflows() const {
    PlaceThroughX(width());
    return !ends.empty() && ends.back() > width();
}

int TPhraseTabBar::ViewWidth() const {
    return Overflows() ? std::max(0, width() - 2 * arrowWidth) : width();
}

void TPhraseTabBar::Arrange() {
    const bool overflows = Overflows();
    const int view = ViewWidth();
    if (!overflows) {
        offset = 0;
    } else {
        offset = std::max(0, offset);
        // Past the last tab's end nothing is shown: the strip's end stays at the view's right.
        PlaceThroughX(offset + view);
        if (int(ends.size()) == count())
            offset = std::max(0, std::min(offset, ends.back() - view));
    }
    leftArrow->setVisible(overflows);
    rightArrow->setVisible(overflows);
    if (overflows) {
        leftArrow->setGeometry(width() - 2 * arrowWidth, 0, arrowWidth, height());
        rightArrow->setGeometry(width() - arrowWidth, 0, arrowWidth, height());
        leftArrow->setEnabled(offset > 0);
        rightArrow->setEnabled(ends.back() > offset + view);
    }
    update();
    const QSize hint = sizeHint();
    if (hint != lastHint) {
        lastHint = hint;
        updateGeometry();
    }
}

void TPhraseTabBar::ScrollTo(int newOffset) {
    offset = newOffset;
    Arrange();
}

void TPhraseTabBar::ScrollToShow(int index) {
    const int start = TabStart(index);
    const int end = TabEnd(index);
    const int view = ViewWidth();
    // A tab wider than the view shows its beginning.
    if (start < offset || end - start > view)
        offset = start;
    else if (end > offset + view)
        offset = end - view;
    Arrange();
}

void TPhraseTabBar::ScrollLeftOneTab() {
    const int index = IndexAtStripX(offset - 1);
    if (index >= 0)
        ScrollTo(TabStart(index));
}

void TPhraseTabBar::ScrollRightOneTab() {
    const int index = IndexAtStripX(offset);
    if (index >= 0)
        ScrollTo(TabEnd(index));
}

void TPhraseTabBar::SetHover(int index) {
    if (index == hover)
        return;
    hover = index;
    update();
}
