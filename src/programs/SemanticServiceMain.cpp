// pellova-kwendari-semantic: the text-semantic service as a program of its own, for running
// one service for several desktops.
//
//   pellova-kwendari-semantic --port N [--listen ADDRESS] [--config FILE]
//   pellova-kwendari-semantic --pos-accuracy FILE.conllu...

#include "semantic/SemanticPosAccuracy.h"
#include "semantic/SemanticServer.h"
#include "semantic/SemanticSettings.h"
#include "settings/ConfigFile.h"
#include "settings/LanguageSetting.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

namespace {

struct TText {
    Q_DECLARE_TR_FUNCTIONS(SemanticService)
};

void print(FILE* stream, const QString& text) {
    std::fputs(text.toUtf8().constData(), stream);
    std::fflush(stream);
}

int measure(const QStringList& files) {
    for (const QString& path : files) {
        QString error;
        const TPosAccuracy accuracy = MeasurePosAccuracy(path, error);
        if (!error.isEmpty()) {
            print(stderr, TText::tr("cannot read %1: %2").arg(path, error) + u'\n');
            return 1;
        }
        print(stdout, FormatPosAccuracy(QFileInfo(path).fileName(), accuracy));
    }
    return 0;
}

// The value of --config (or --config=FILE) among the arguments; empty when none is given.
QString ConfigArgument(const QStringList& args) {
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == u"--config" && i + 1 < args.size())
            return args[i + 1];
        if (args[i].startsWith(u"--config="))
            return args[i].mid(9);
    }
    return QString();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("pellova-kwendari-semantic"));
    // The settings file before the help and the messages: the language is one of its settings.
    if (const QString config = ConfigArgument(QCoreApplication::arguments()); !config.isEmpty())
        SetConfigFilePath(QFileInfo(config).absoluteFilePath());
    ApplyLanguageSetting();

    QCommandLineParser parser;
    parser.setApplicationDescription(TText::tr("The Pellova Kwendari text-semantic service."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), TText::tr("Port to listen on."),
                                        QStringLiteral("N"));
    const QCommandLineOption listenOption(
        QStringLiteral("listen"),
        TText::tr("Address to listen on (default 127.0.0.1; 0.0.0.0 serves every network)."),
        QStringLiteral("ADDRESS"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption configOption(
        QStringLiteral("config"),
        TText::tr("Settings file with section Semantic (default: config.ini beside the program if "
                  "there is one, else ~/.config/pellova-kwendari/config.ini)."),
        QStringLiteral("FILE"));
    const QCommandLineOption accuracyOption(
        QStringLiteral("pos-accuracy"),
        TText::tr("Measure the part-of-speech rules on the gold-tagged CoNLL-U files given as arguments."));
    parser.addOptions({portOption, listenOption, configOption, accuracyOption});
    parser.addPositionalArgument(QStringLiteral("files"), TText::tr("CoNLL-U files for --pos-accuracy."),
                                 QStringLiteral("[FILE...]"));
    parser.process(app);

    if (parser.isSet(accuracyOption))
        return measure(parser.positionalArguments());

    bool portOk = false;
    const int port = parser.value(portOption).toInt(&portOk);
    if (!portOk || port <= 0 || port > 65535) {
        print(stderr, QStringLiteral("pellova-kwendari-semantic: ") +
                          TText::tr("give the port with --port N (1 to 65535)") + u'\n');
        return 2;
    }

    // Makes up the digest pieces now if the file has none, so that the operator can copy
    // them to the desktops before the first request. They are never printed. Pieces that
    // cannot be saved, or cannot be used, would make every request fail: no start then.
    try {
        SavedSemanticCrcPieces();
    } catch (const ESemanticPiecesError& e) {
        print(stderr, QStringLiteral("pellova-kwendari-semantic: %1\n").arg(e.Message()));
        return 1;
    }

    TSemanticServer server(&SemanticCrcPieces);
    const QString address = parser.value(listenOption);
    print(stdout, TText::tr("Digest pieces: keys CrcPrefix and CrcSuffix of section Semantic in %1")
                          .arg(ConfigFilePath()) +
                      u'\n');
    print(stdout,
          TText::tr("Serving %1")
                  .arg(QStringLiteral("http://%1:%2%3").arg(address).arg(port).arg(SemanticServicePath())) +
              u'\n');
    if (!server.Serve(address, port)) {
        print(stderr, QStringLiteral("pellova-kwendari-semantic: ") +
                          TText::tr("cannot listen on %1 port %2").arg(address).arg(port) + u'\n');
        return 1;
    }
    return 0;
}
