#include "ui/SourceFields.h"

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
        return QStringLiteral("the provider's URL with {query} {page} {key}");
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
    cbbSource = new QComboBox;
    cbbSource->setObjectName(QStringLiteral("cbbSource") + prefix);
    for (const TSourceKind kind : Offered(yandex))
        cbbSource->addItem(SourceName(kind), static_cast<int>(kind));
    chkShowSecrets = new QCheckBox(QStringLiteral("Show keys"));
    chkShowSecrets->setObjectName(QStringLiteral("chkShowSecrets") + prefix);
    auto* sourceRow = new QWidget;
    auto* sourceLayout = new QHBoxLayout(sourceRow);
    sourceLayout->setContentsMargins(0, 0, 0, 0);
    sourceLayout->addWidget(cbbSource, 1);
    sourceLayout->addWidget(chkShowSecrets);

    edtApiUrl = NewEdit(QStringLiteral("edtApiUrl") + prefix, false);
    edtApiKey = NewEdit(QStringLiteral("edtApiKey") + prefix, true);
    edtIamToken = NewEdit(QStringLiteral("edtIamToken") + prefix, true);
    edtFolderId = NewEdit(QStringLiteral("edtFolderId") + prefix, false);
    cbbSearchType = new QComboBox;
    cbbSearchType->setObjectName(QStringLiteral("cbbSearchType") + prefix);
    cbbSearchType->setEditable(true);
    for (const char* type : {"SEARCH_TYPE_RU", "SEARCH_TYPE_TR", "SEARCH_TYPE_COM", "SEARCH_TYPE_KK",
                             "SEARCH_TYPE_BE", "SEARCH_TYPE_UZ"})
        cbbSearchType->addItem(QString::fromLatin1(type));
    edtLogin = NewEdit(QStringLiteral("edtApiLogin") + prefix, false);
    edtPassword = NewEdit(QStringLiteral("edtApiPassword") + prefix, true);
    edtLocation = NewEdit(QStringLiteral("edtApiLocation") + prefix, false);
    edtLocation->setPlaceholderText(QStringLiteral("code or name; empty: left out"));
    edtLanguage = NewEdit(QStringLiteral("edtApiLanguage") + prefix, false);
    edtLanguage->setPlaceholderText(QStringLiteral("e.g. ru; empty: left out"));
    spnFirstPage = NewSpin(QStringLiteral("spnFirstPage") + prefix, 0, 1);
    spnPageSize = NewSpin(QStringLiteral("spnPageSize") + prefix, 1, 100);
    pages = new QWidget;
    auto* pagesLayout = new QHBoxLayout(pages);
    pagesLayout->setContentsMargins(0, 0, 0, 0);
    pagesLayout->addWidget(spnFirstPage, 1);
    pagesLayout->addWidget(new QLabel(QStringLiteral("size :")));
    pagesLayout->addWidget(spnPageSize, 1);

    form = new QFormLayout(this);
    form->setContentsMargins(6, 4, 6, 4);
    form->setVerticalSpacing(3);
    form->setLabelAlignment(Qt::AlignLeft);
    form->addRow(QStringLiteral("Source :"), sourceRow);
    form->addRow(QStringLiteral("API URL :"), edtApiUrl);
    form->addRow(QStringLiteral("API key :"), edtApiKey);
    form->addRow(QStringLiteral("IAM token :"), edtIamToken);
    form->addRow(QStringLiteral("Folder ID :"), edtFolderId);
    form->addRow(QStringLiteral("Search type :"), cbbSearchType);
    form->addRow(QStringLiteral("Login :"), edtLogin);
    form->addRow(QStringLiteral("Password :"), edtPassword);
    form->addRow(QStringLiteral("Location :"), edtLocation);
    form->addRow(QStringLiteral("Language :"), edtLanguage);
    form->addRow(QStringLiteral("First page :"), pages);

    connect(cbbSource, &QComboBox::currentIndexChanged, this, [this] {
        ShowFieldsOf(static_cast<TSourceKind>(cbbSource->currentData().toInt()));
        emit Changed();
    });
    connect(chkShowSecrets, &QCheckBox::toggled, this, [this](bool show) {
        for (QLineEdit* secret : {edtApiKey, edtIamToken, edtPassword})
            secret->setEchoMode(show ? QLineEdit::Normal : QLineEdit::Password);
    });
    for (QLineEdit* edit :
         {edtApiUrl, edtApiKey, edtIamToken, edtFolderId, edtLogin, edtPassword, edtLocation, edtLanguage})
        connect(edit, &QLineEdit::textEdited, this, &TSourceFields::Changed);
    connect(cbbSearchType, &QComboBox::currentTextChanged, this, &TSourceFields::Changed);
    for (QSpinBox* spin : {spnFirstPage, spnPageSize})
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
    const int index = cbbSource->findData(static_cast<int>(params.Source));
    cbbSource->setCurrentIndex(index < 0 ? 0 : index);
    shownSourceIndex = cbbSource->currentIndex();
    edtApiUrl->setText(params.ApiUrl);
    edtApiKey->setText(params.ApiKey);
    edtIamToken->setText(params.IamToken);
    edtFolderId->setText(params.FolderId);
    cbbSearchType->setCurrentText(params.SearchType);
    edtLogin->setText(params.ApiLogin);
    edtPassword->setText(params.ApiPassword);
    edtLocation->setText(params.ApiLocation);
    edtLanguage->setText(params.ApiLanguage);
    spnFirstPage->setValue(params.FirstPage);
    spnPageSize->setValue(params.PageSize);
    ShowFieldsOf(static_cast<TSourceKind>(cbbSource->currentData().toInt()));
}

TSourceParams TSourceFields::Params() const {
    TSourceParams p = stored;
    // A source the list does not offer here stays as the file has it unless another is chosen.
    if (cbbSource->currentIndex() != shownSourceIndex)
        p.Source = static_cast<TSourceKind>(cbbSource->currentData().toInt());
    p.ApiUrl = edtApiUrl->text().trimmed();
    p.ApiKey = edtApiKey->text().trimmed();
    p.IamToken = edtIamToken->text().trimmed();
    p.FolderId = edtFolderId->text().trimmed();
    p.SearchType = cbbSearchType->currentText().trimmed();
    p.ApiLogin = edtLogin->text().trimmed();
    p.ApiPassword = edtPassword->text();
    p.ApiLocation = edtLocation->text().trimmed();
    p.ApiLanguage = edtLanguage->text().trimmed();
    // Values outside the fields' ranges stay as the file has them unless edited.
    if (spnFirstPage->value() != qBound(0, stored.FirstPage, 1))
        p.FirstPage = spnFirstPage->value();
    if (spnPageSize->value() != qBound(1, stored.PageSize, 100))
        p.PageSize = spnPageSize->value();
    return p;
}

void TSourceFields::HideSecrets() {
    chkShowSecrets->setChecked(false);
}

void TSourceFields::ShowFieldsOf(TSourceKind kind) {
    const bool cloud = kind == TSourceKind::YandexCloud;
    const bool urlKey = kind == TSourceKind::Xml || kind == TSourceKind::SerpApi;
    const bool dfs = kind == TSourceKind::DataForSeo;
    const QList<std::pair<QWidget*, bool>> rows{
        {edtApiUrl, kind != TSourceKind::Html && kind != TSourceKind::Browser},
        {edtApiKey, cloud || urlKey},
        {edtIamToken, cloud},
        {edtFolderId, cloud},
        {cbbSearchType, cloud},
        {edtLogin, dfs},
        {edtPassword, dfs},
        {edtLocation, dfs},
        {edtLanguage, dfs},
        {pages, cloud || urlKey},
    };
    for (const auto& [field, visible] : rows)
        form->setRowVisible(field, visible);
    chkShowSecrets->setVisible(cloud || urlKey || dfs);
    edtApiUrl->setPlaceholderText(UrlHint(kind, yandex));
}
