// workorders-test-service: the work-order service's local stand-in with its default scenario, for
// trying the client by hand. Test accounts only; it listens on 127.0.0.1 alone.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include "ReverseGeocoder.h"
#include "Scenario.h"
#include "TestService.h"

namespace {

// Any signIn other than "device" or "usePassword" is described as user id and password.
QString HowToSignIn(const QString& signIn) {
    if (signIn == QLatin1String("device")) return QStringLiteral("device sign-in, then choose one of its accounts");
    if (signIn == QLatin1String("usePassword"))
        return QStringLiteral("device sign-in is answered with: use the password");
    return QStringLiteral("user id and password");
}

}  // namespace

// Exits 2 on a bad option, 1 when it cannot listen; otherwise prints the address and accounts and
// runs until stopped.
int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("workorders-test-service"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The local test service of the work-order client."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("Port on 127.0.0.1 (0 picks a free one; default 8731)."),
                                        QStringLiteral("N"), QStringLiteral("8731"));
    const QCommandLineOption scenarioOption(
        QStringLiteral("scenario"),
        QStringLiteral("default, or update-required (the version check asks for an update)."), QStringLiteral("name"),
        QStringLiteral("default"));
    parser.addOption(portOption);
    parser.addOption(scenarioOption);
    parser.process(application);

    QTextStream out(stdout);
    QTextStream err(stderr);
    bool portOk = false;
    // The range check keeps the later quint16 cast from wrapping, so 70000 is rejected rather than
    // becoming 4464.
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (!portOk || port > 65535) {
        err << "workorders-test-service: --port needs a number from 0 to 65535" << Qt::endl;
        return 2;
    }
    const QString scenarioName = parser.value(scenarioOption);
    testservice::Scenario::Options options;
    // Only "default" and "update-required" are accepted.
    if (scenarioName == QLatin1String("update-required")) {
        options.updateRequired = true;
    } else if (scenarioName != QLatin1String("default")) {
        err << "workorders-test-service: unknown scenario " << scenarioName << Qt::endl;
        return 2;
    }

    testservice::TestService service(nullptr, static_cast<quint16>(port));
    if (service.Port() == 0) {
        err << "workorders-test-service: cannot listen on 127.0.0.1:" << port << Qt::endl;
        return 1;
    }
    auto* scenario = new testservice::Scenario(&service, options);
    new testservice::ReverseGeocoder(&service);  // the client's reverse geocoding asks the same server

    out << "listening on " << service.Url().toString() << Qt::endl;
    const auto accounts = scenario->Accounts();
    // Prints the first account's password as the one for all; an empty list prints none.
    out << "Test accounts (password " << (accounts.isEmpty() ? QString() : accounts.first().password)
        << "):" << Qt::endl;
    for (const auto& account : accounts) {
        // leftJustified pads user ids to 16 characters to align the column and does not cut longer
        // ones.
        out << "  " << account.userId.leftJustified(16) << HowToSignIn(account.signIn) << Qt::endl;
    }
    return application.exec();
}
