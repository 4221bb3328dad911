#pragma once

#include <QList>
#include <QString>
#include <QStyleOptionTab>
#include <QTimer>
#include <QVariant>
#include <QWidget>

#include <vector>

class QToolButton;

// The phrase tabs above the results grid ("All" and one tab per phrase of the run), a row of tabs
// drawn by the style like a tab bar's in document mode, with the scroll arrows at its right end.
// A QTabBar lays out every tab again after each tab added (and, when shown, removed), so the
// tabs of a run of 10,000 phrases cost O(n²) and froze the window for half a minute; this bar
// adds and removes a tab at the end in constant time. A tab's place on the strip is the sum of
// the widths before it; a width is measured from the text only when a place at or past it is
// needed (painting, hit testing, scrolling) or, a chunk at a time, while the event loop is idle,
// so that no step measures thousands of texts at once. It keeps QTabBar's names for the calls
// the window uses. A tab's text is shown with mnemonics, so "&&" shows one ampersand; no tab
// grabs a shortcut. GUI thread.
class TPhraseTabBar final : public QWidget {
    Q_OBJECT
public:
    explicit TPhraseTabBar(QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(TPhraseTabBar)

    int addTab(const QString& text);
    // An index out of range appends. The current tab stays the same tab.
    int insertTab(int index, const QString& text);
    // The current tab removed, the tab now at its place (or the last) becomes current.
    void removeTab(int index);
    int count() const { return int(tabs.size()); }
    QString tabText(int index) const;
    QVariant tabData(int index) const;
    void setTabData(int index, const QVariant& data);
    QString tabToolTip(int index) const;
    void setTabToolTip(int index, const QString& tip);
    // -1 while there is no tab.
    int currentIndex() const { return current; }
    // Where the tab is drawn now, in the bar's coordinates: scrolled, and possibly outside the
    // part of the bar that shows tabs. Empty for an index out of range.
    QRect tabRect(int index) const;
    // The tab drawn at `position`, or -1 (none there, or under the scroll arrows).
    int tabAt(const QPoint& position) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public slots:
    // An index out of range is ignored. The tab is scrolled into view.
    void setCurrentIndex(int index);

signals:
    void currentChanged(int index);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct TTab {
        QString text;
        QVariant data;
        QString toolTip;
        mutable int width = -1; // -1 until measured
    };

    // The style's measures that are the same for every tab; again after a font or style change.
    void MeasureStyle();
    int MeasureTab(const QString& text) const;
    // Measures and sums the widths up to tab `index` (clamped to the last tab).
    void PlaceThrough(int index) const;
    // Places tabs until the strip reaches `x` or every tab is placed.
    void PlaceThroughX(int x) const;
    void PlaceSomeWhileIdle();
    // The places of tab `index` and after are to be summed again (a tab came or went there).
    void ForgetPlacesFrom(int index);
    int TabStart(int index) const;
    int TabEnd(int index) const;
    // The tab whose span on the strip holds `x`, or -1 past the last tab.
    int IndexAtStripX(int x) const;
    // The width that shows tabs: the bar less the arrows while the tabs do not all fit.
    int ViewWidth() const;
    bool Overflows() const;
    // Arrows shown or hidden and enabled, the offset kept within the strip, painted again.
    void Arrange();
    void ScrollTo(int offset);
    void ScrollToShow(int index);
    void ScrollLeftOneTab();
    void ScrollRightOneTab();
    void SetHover(int index);

    QList<TTab> tabs;
    int current = -1;
    int hover = -1;
    int offset = 0; // the strip's x shown at the bar's left edge
    int wheelRemainder = 0;
    // ends[i] is the strip's x right after tab i, for the tabs placed so far (a prefix of tabs).
    mutable std::vector<int> ends;
    // A tab's option without its text, as the style is asked for a tab's size.
    QStyleOptionTab measureOption;
    int tabHeight = 0;
    int textHeight = 0;
    int hSpace = 0;
    int vSpace = 0;
    int arrowWidth = 0;
    QSize lastHint;
    QToolButton* leftArrow = nullptr;
    QToolButton* rightArrow = nullptr;
    QTimer idlePlacing;
};
