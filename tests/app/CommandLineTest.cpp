#include "CommandLine.h"

#include "Exceptions.h"
#include "HostSettings.h"

#include <QTemporaryFile>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

AppOptions Parse(const QStringList& options, HostSettings& settings)
{
    return ParseCommandLine(QStringList{u"host-app"_s} + options, u"/opt/fiscal/bin"_s, settings);
}

} // namespace

TEST(CommandLine, WithoutOptionsTheHostKeepsItsDefaultsAndReadsReportsBesideTheProgram)
{
    HostSettings settings;
    const AppOptions options = Parse({}, settings);
    EXPECT_EQ(settings.serverHost, u"127.0.0.1"_s);
    EXPECT_EQ(settings.serverPort, 8211);
    EXPECT_EQ(settings.databasePath, u"var/fiscal.db"_s);
    EXPECT_EQ(settings.shortDateFormat, u"dd/MM/yyyy"_s);
    EXPECT_EQ(settings.reportsDir, u"/opt/fiscal/reports"_s);
    EXPECT_TRUE(options.openModule.isEmpty());
    EXPECT_TRUE(options.presets.isNull());
}

TEST(CommandLine, EveryOptionReachesTheHostSettingsOrTheOptions)
{
    HostSettings settings;
    QTemporaryFile database; // the database must exist
    ASSERT_TRUE(database.open());
    const AppOptions options =
        Parse({u"--server"_s, u"fiscal.example.lan:9000"_s, u"--db"_s, database.fileName(), u"--reports"_s,
               u"/srv/reports"_s, u"--date-format"_s, u"yyyy-MM-dd"_s, u"--open"_s, u"RLX58200"_s, u"--preset"_s,
               u"01;02;CONTRIBUICAO;01/01/2026;31/01/2026"_s},
              settings);
    EXPECT_EQ(settings.serverHost, u"fiscal.example.lan"_s);
    EXPECT_EQ(settings.serverPort, 9000);
    EXPECT_EQ(settings.databasePath, database.fileName());
    EXPECT_EQ(settings.reportsDir, u"/srv/reports"_s);
    EXPECT_EQ(settings.shortDateFormat, u"yyyy-MM-dd"_s);
    EXPECT_EQ(options.openModule, u"RLX58200"_s);
    EXPECT_EQ(options.presets,
              QVariant(QVariantList{u"01"_s, u"02"_s, u"CONTRIBUICAO"_s, u"01/01/2026"_s, u"31/01/2026"_s}));
}

TEST(CommandLine, PresetsKeepEmptyValues)
{
    HostSettings settings;
    const AppOptions options = Parse({u"--open"_s, u"RLX58200"_s, u"--preset=;01;;;"_s}, settings);
    EXPECT_EQ(options.presets, QVariant(QVariantList{u""_s, u"01"_s, u""_s, u""_s, u""_s}));
}

TEST(CommandLine, MalformedOptionsAreRefusedWithAMessage)
{
    struct Row {
        QStringList arguments;
        QString messageHas;
    };
    const QList<Row> rows = {
        {{u"--server"_s, u"localhost"_s}, u"HOST:PORTA"_s},
        {{u"--server"_s, u"localhost:0"_s}, u"HOST:PORTA"_s},
        {{u"--server"_s, u"localhost:70000"_s}, u"HOST:PORTA"_s},
        {{u"--server"_s, u":8211"_s}, u"HOST:PORTA"_s},
        {{u"--server"_s, u"localhost:http"_s}, u"HOST:PORTA"_s},
        {{u"--open"_s, u"RLX58200"_s, u"--preset"_s, u"01;02;03;01/01/2026"_s}, u"cinco valores"_s},
        {{u"--open"_s, u"RLX58200"_s, u"--preset"_s, u"01;02;03;01/01/2026;31/01/2026;x"_s}, u"cinco valores"_s},
        {{u"--preset"_s, u"01;02;03;01/01/2026;31/01/2026"_s}, u"--open"_s},
        {{u"--screenshots"_s, u"/tmp/x"_s}, u"--open"_s},
        {{u"--batch"_s, u"--open"_s, u"RLX58200"_s, u"--output"_s, u"/tmp/x.pdf"_s}, u"--report"_s},
        {{u"--batch"_s, u"--open"_s, u"RLX58200"_s, u"--report"_s, u"Apuração de Impostos"_s}, u"--output"_s},
        {{u"--open"_s, u"RLX58200"_s, u"--cfop"_s, u"5102"_s}, u"--cfop só vale junto com --batch"_s},
        {{u"--date-format"_s, u" "_s}, u"--date-format"_s},
        {{u"--db"_s, u"postgresql://analista:segredo@dbhost/fiscal"_s}, u"PGPASSWORD"_s},
        {{u"--db"_s, u"postgresql://dbhost"_s}, u"postgresql://USUARIO@SERVIDOR[:PORTA]/BANCO"_s},
        {{u"--no-such-option"_s}, u"no-such-option"_s},
        {{u"--server"_s}, u"server"_s},
        {{u"RLX58200"_s}, u"RLX58200"_s},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.arguments.join(u' ').toStdString());
        HostSettings settings;
        try {
            Parse(row.arguments, settings);
            ADD_FAILURE() << "accepted";
        } catch (const EHostConfigError& e) {
            EXPECT_TRUE(e.message().contains(row.messageHas)) << qPrintable(e.message());
        }
    }
}
