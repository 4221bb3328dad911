#include "ui/look/DataModule.h"

#include "app/VersionInfo.h"
#include "platform/system/Md5.h"
#include "ui/look/ColorScheme.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QStyleFactory>
#include <QSvgRenderer>

TDMMain* DMMain = nullptr;

namespace {

const char* const kIconFiles[] = {
    ":/icons/0_google.svg",  ":/icons/1_yandex.svg", ":/icons/2_options.svg",  ":/icons/3_start.svg",
    ":/icons/4_export.svg",  ":/icons/5_info.svg",   ":/icons/6_error.svg",    ":/icons/7_about.svg",
    ":/icons/8_analyze.svg", ":/icons/9_stop.svg",   ":/icons/10_history.svg", ":/icons/11_clusters.svg",
};

QIcon render(const QString& file, int size) {
    QSvgRenderer renderer(file);
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    painter.end();
    return QIcon(pixmap);
}

} // namespace

TDMMain::TDMMain() {
    // The pictures live in the GUI library, which is static: its resources are not
    // registered until someone asks for them.
    Q_INIT_RESOURCE(icons);
    for (const char* file : kIconFiles) {
        small.append(render(QString::fromLatin1(file), 16));
        large.append(render(QString::fromLatin1(file), 32));
    }
}

QIcon TDMMain::SmallIcon(TImageIndex index) const {
    return small.value(static_cast<int>(index));
}

QIcon TDMMain::LargeIcon(TImageIndex index) const {
    return large.value(static_cast<int>(index));
}

void TDMMain::ApplyDarkSkin(QApplication& app) {
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    app.setPalette(DarkPalette());
}

QString TDMMain::FontFamily(const QString& wanted) {
    return QFontDatabase::hasFamily(wanted) ? wanted
                                            : QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

QFont TDMMain::DesignFont(const QString& wanted, int points) {
    QFont font(FontFamily(wanted));
    font.setPointSize(points);
    return font;
}

QString TDMMain::FileVersion(const QString& fileName) {
    return ::FileVersion(fileName);
}

QString TDMMain::GetMD5HashString(const QString& value) {
    return ::GetMD5HashString(value);
}
