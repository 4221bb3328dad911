#include "ui/dialogs/SourceFields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

namespace {

// What the URL field shows while empty: the default the source then uses.
QString UrlHint(TSourceKind kind, bool yandex) {
    switch (kind) {
    case TSourceKind::YandexCloud:
        return QStringLiteral("https://searchapi.api.cloud.yandex.net/v2/web/search");
    case TSourceKind::Xml:
        return TSourceFields::tr("the provider's URL with {query} {page} {key}");
    case TSourceKind::SerpApi:
        return yandex ? QStringLiteral("serpapi.com, engine=yandex")
                      : QStringLiteral("serpapi.com, engine=google");
    case TSourceKind::DataForSeo:
        return yandex ? QStringLiteral("api.dataforseo.com, yandex")
                      : QStringLiteral("api.dataforseo.com, google");
    case TSourceKind::Html:
    case TSourceKind::Browser:
        break;
    }
    return {};
}

// The modes a source offers, the page-by-page one first (what an empty Mode means); none for
// the sources that have one mode only.
QStringList ModesOf(TSourceKind kind) {
    if (kind == TSourceKind::YandexCloud)
        return {QStringLiteral("sync"), QStringLiteral("deferred")};
    if (kind == TSourceKind::DataForSeo)
        return {QStringLiteral("live"), QStringLiteral("standard")};
    return {};
}

QLineEdit* NewEdit(const QString& name, bool secret) {
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    if (secret)
        edit->setEchoMode(QLineEdit::Password);
    return edit;
}

QSpinBox* NewSpin(const QString& name, int minimum, int maximum) {
    auto* spin = new QSpinBox;
    spin->setObjectName(name);
    spin->setRange(minimum, maximum);
    return spin;
}

} // namespace

TSourceFields::TSourceFields(bool yandex, const QString& prefix, QWidget* parent)
    : QWidget(parent), yandex(yandex) {
    sourceBox = new QComboBox;
    sourceBox->setObjectName(QStringLiteral("cbbSource") + prefix);
    for (const TSourceKind kind : Offered(yandex))
        sourceBox->addItem(SourceCaption(kind), static_cast<int>(kind));
    showSecretsBox = new QCheckBox(tr("Show keys"));
    showSecretsBox->setObjectName(QStringLiteral("chkShowSecrets") + prefix);
    auto* sourceRow = new QWidget;
    auto* sourceLayout = new QHBoxLayout(sourceRow);
    sourceLayout->setContentsMargins(0, 0, 0, 0);
    sourceLayout->addWidget(sourceBox, 1);
    sourceLayout->addWidget(showSecretsBox);

    apiUrlEdit = NewEdit(QStringLiteral("edtApiUrl") + prefix, false);
    apiKeyEdit = NewEdit(QStringLiteral("edtApiKey") + prefix, true);
    iamTokenEdit = NewEdit(QStringLiteral("edtIamToken") + prefix, true);
    folderIdEdit = NewEdit(QStringLiteral("edtFolderId") + prefix, false);
    searchTypeBox = new QComboBox;
    searchTypeBox->setObjectName(QStringLiteral("cbbSearchType") + prefix);
    searchTypeBox->setEditable(true);
    for (const char* type : {"SEARCH_TYPE_RU", "SEARCH_TYPE_TR", "SEARCH_TYPE_COM", "SEARCH_TYPE_KK",
                             "SEARCH_TYPE_BE", "SEARCH_TYPE_UZ"})
        searchTypeBox->addItem(QString::fromLatin1(type));
    loginEdit = NewEdit(QStringLiteral("edtApiLogin") + prefix, false);
    passwordEdit = NewEdit(QStringLiteral("edtApiPassword") + prefix, true);
    locationEdit = NewEdit(QStringLiteral("edtApiLocation") + prefix, false);
    locationEdit->setPlaceholderText(tr("code or name; empty: left out"));
    languageEdit = NewEdit(QStringLiteral("edtApiLanguage") + prefix, false);
    languageEdit->setPlaceholderText(tr("e.g. ru; empty: left out"));
    firstPageSpin = NewSpin(QStringLiteral("spnFirstPage") + prefix, 0, 1);
    pageSizeSpin = NewSpin(QStringLiteral("spnPageSize") + prefix, 1, 100);
    deviceBox = new QComboBox;
    deviceBox->setObjectName(QStringLiteral("cbbDevice") + prefix);
    for (const QString& device : {QStringLiteral("desktop"), QStringLiteral("mobile")})
        deviceBox->addItem(SettingValueCaption(device), device);
    pages = new QWidget;
    auto* pagesLayout = new QHBoxLayout(pages);
    pagesLayout->setContentsMargins(0, 0, 0, 0);
    pagesLayout->addWidget(firstPageSpin, 1);
    pagesLayout->addWidget(new QLabel(tr("size :")));
    pagesLayout->addWidget(pageSizeSpin, 1);
    modeBox = new QComboBox;
    modeBox->setObjectName(QStringLiteral("cbbMode") + prefix);
    modeBox->setToolTip(tr("deferred / standard: every page is submitted first and the answers "
                           "are collected as they come, at a fraction of the price"));

    form = new QFormLayout(this);
    form->setContentsMargins(6, 4, 6, 4);
    form->setVerticalSpacing(3);
    form->setLabelAlignment(Qt::AlignLeft);
    form->addRow(tr("Source :"), sourceRow);
    form->addRow(tr("API URL :"), apiUrlEdit);
    form->addRow(tr("API key :"), apiKeyEdit);
    form->addRow(tr("IAM token :"), iamTokenEdit);
    form->addRow(tr("Folder ID :"), folderIdEdit);
    form->addRow(tr("Search type :"), searchTypeBox);
    form->addRow(tr("Login :"), loginEdit);
    form->addRow(tr("Password :"), passwordEdit);
    form->addRow(tr("Location :"), locationEdit);
    form->addRow(tr("Language :"), languageEdit);
    form->addRow(tr("First page :"), pages);
    form->addRow(tr("Device :"), deviceBox);
    form->addRow(tr("Mode :"), modeBox);

    connect(sourceBox, &QComboBox::currentIndexChanged, this, [this] {
        ShowFieldsOf(static_cast<TSourceKind>(sourceBox->currentData().toInt()));
        emit Changed();
    });
    connect(showSecretsBox, &QCheckBox::toggled, this, [this](bool show) {
        for (QLineEdit* secret : {apiKeyEdit, iamTokenEdit, passwordEdit})
            secret->setEchoMode(show ? QLineEdit::Normal : QLineEdit::Password);
    });
    for (QLineEdit* edit : {apiUrlEdit, apiKeyEdit, iamTokenEdit, folderIdEdit, loginEdit, passwordEdit,
                            locationEdit, languageEdit})
        connect(edit, &QLineEdit::textEdited, this, &TSourceFields::Changed);
    connect(searchTypeBox, &QComboBox::currentTextChanged, this, &TSourceFields::Changed);
    connect(deviceBox, &QComboBox::currentIndexChanged, this, &TSourceFields::Changed);
    connect(modeBox, &QComboBox::currentIndexChanged, this, &TSourceFields::Changed);
    for (QSpinBox* spin : {firstPageSpin, pageSizeSpin})
        connect(spin, &QSpinBox::valueChanged, this, &TSourceFields::Changed);
    ShowFieldsOf(TSourceKind::Html);
}

QList<TSourceKind> TSourceFields::Offered(bool yandex) {
    QList<TSourceKind> kinds{TSourceKind::Html};
    if (yandex)
        kinds << TSourceKind::YandexCloud;
    kinds << TSourceKind::Xml << TSourceKind::SerpApi << TSourceKind::DataForSeo << TSourceKind::Browser;
    return kinds;
}

void TSourceFields::SetParams(const TSourceParams& params) {
    stored = params;
    const QSignalBlocker block(this);
    // A Yandex-only source in the Google section is offered as html, which it reads as.
    const int index = sourceBox->findData(static_cast<int>(params.Source));
    sourceBox->setCurrentIndex(index < 0 ? 0 : index);
    shownSourceIndex = sourceBox->currentIndex();
    apiUrlEdit->setText(params.ApiUrl);
    apiKeyEdit->setText(params.ApiKey);
    iamTokenEdit->setText(params.IamToken);
    folderIdEdit->setText(params.FolderId);
    searchTypeBox->setCurrentText(params.SearchType);
    loginEdit->setText(params.ApiLogin);
    passwordEdit->setText(params.ApiPassword);
    locationEdit->setText(params.ApiLocation);
    languageEdit->setText(params.ApiLanguage);
    firstPageSpin->setValue(params.FirstPage);
    pageSizeSpin->setValue(params.PageSize);
    deviceBox->setCurrentIndex(params.IsMobile() ? 1 : 0);
    modeBox->clear(); // refilled for the stored mode
    ShowFieldsOf(static_cast<TSourceKind>(sourceBox->currentData().toInt()));
}

TSourceParams TSourceFields::Params() const {
    TSourceParams p = stored;
    // A source the list does not offer here stays as the file has it unless another is chosen.
    if (sourceBox->currentIndex() != shownSourceIndex)
        p.Source = static_cast<TSourceKind>(sourceBox->currentData().toInt());
    p.ApiUrl = apiUrlEdit->text().trimmed();
    p.ApiKey = apiKeyEdit->text().trimmed();
    p.IamToken = iamTokenEdit->text().trimmed();
    p.FolderId = folderIdEdit->text().trimmed();
    p.SearchType = searchTypeBox->currentText().trimmed();
    p.ApiLogin = loginEdit->text().trimmed();
    p.ApiPassword = passwordEdit->text();
    p.ApiLocation = locationEdit->text().trimmed();
    p.ApiLanguage = languageEdit->text().trimmed();
    // Values outside the fields' ranges stay as the file has them unless edited.
    if (firstPageSpin->value() != qBound(0, stored.FirstPage, 1))
        p.FirstPage = firstPageSpin->value();
    if (pageSizeSpin->value() != qBound(1, stored.PageSize, 100))
        p.PageSize = pageSizeSpin->value();
    p.Device = deviceBox->currentData().toString();
    // The first mode is what an empty or unknown Mode means: the file's value stays as it is
    // unless another mode is chosen.
    const QStringList modes = ModesOf(modesOf);
    const int modeIndex = modeBox->currentIndex();
    if (modes.size() > 1 && modeIndex >= 0) {
        const QString storedMode = stored.Mode.trimmed().toLower();
        const bool asStored =
            modes[modeIndex] == storedMode || (modeIndex == 0 && !modes.contains(storedMode));
        if (!asStored)
            p.Mode = modes[modeIndex];
    }
    return p;
}

void TSourceFields::HideSecrets() {
    showSecretsBox->setChecked(false);
}

void TSourceFields::ShowFieldsOf(TSourceKind kind) {
    const bool cloud = kind == TSourceKind::YandexCloud;
    const bool urlKey = kind == TSourceKind::Xml || kind == TSourceKind::SerpApi;
    const bool dfs = kind == TSourceKind::DataForSeo;
    const QList<std::pair<QWidget*, bool>> rows{
        {apiUrlEdit, kind != TSourceKind::Html && kind != TSourceKind::Browser},
        {apiKeyEdit, cloud || urlKey},
        {iamTokenEdit, cloud},
        {folderIdEdit, cloud},
        {searchTypeBox, cloud},
        {loginEdit, dfs},
        {passwordEdit, dfs},
        {locationEdit, dfs},
        {languageEdit, dfs},
        {pages, cloud || urlKey},
        // The sources whose result lists follow the device; the xml resellers and the browser
        // have no such choice.
        {deviceBox, kind == TSourceKind::Html || cloud || kind == TSourceKind::SerpApi || dfs},
    };
    for (const auto& [field, visible] : rows)
        form->setRowVisible(field, visible);
    showSecretsBox->setVisible(cloud || urlKey || dfs);
    apiUrlEdit->setPlaceholderText(UrlHint(kind, yandex));
    FillModes(kind);
    form->setRowVisible(modeBox, modeBox->count() > 1);
}

void TSourceFields::FillModes(TSourceKind kind) {
    if (kind == modesOf && modeBox->count() > 0)
        return;
    const QSignalBlocker block(modeBox);
    modesOf = kind;
    modeBox->clear();
    const QStringList modes = ModesOf(kind);
    for (const QString& mode : modes)
        modeBox->addItem(SettingValueCaption(mode), mode);
    const int index = modes.indexOf(stored.Mode.trimmed().toLower());
    modeBox->setCurrentIndex(index < 0 ? 0 : index);
}
