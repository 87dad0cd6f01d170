// pmsim: serves simulated power meters on loopback for tests and the demo.

#include "CPmSimScenarioReader.h"
#include "CPmSimulator.h"
#include "CTvSysReadFile.h"
#include "CTvPmQuitSignals.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QTextStream>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

// An unset variable and an empty one are the same here, as qgetenv() gives an empty array for
// both; either way the path under the home folder is used. A set value is taken as it stands,
// without expanding a leading ~.
QString defaultConfPath()
{
    const QByteArray env = qgetenv("VANTREL_VISA_CONF");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    return QDir::homePath() + QStringLiteral("/.config/vantrel/visa.ini");
}

// A VISA configuration is a few kilobytes; a larger file is none.
constexpr qint64 kMaxVisaConfBytes = 1024 * 1024;

// Keeps the [vendor] section of an existing configuration: pmsim owns only its
// resources, aliases and host sections.
QString vendorSection(const QString& path)
{
    // Only a regular file: a FIFO there would hold pmsim's start in open().
    QFile f;
    // Any result other than ERF_OK, a missing file included, counts as "no vendor section", so a
    // first run needs no special case.
    if (CTvSysReadFile::open(f, path, kMaxVisaConfBytes, QIODevice::Text) != CTvSysReadFile::ERF_OK)
        return QString();
    QString out;
    bool in = false;
    // A line whose trimmed text starts with '[' switches copying on or off, and the untrimmed line
    // is what gets copied. From "[host]", "a=1", "[Vendor]", "b=2", "[x]" the result is "[Vendor]"
    // and "b=2". A second vendor section further down would be appended as well.
    for (const QString& line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        const QString t = line.trimmed();
        if (t.startsWith(QLatin1Char('[')))
            in = t.compare(QLatin1String("[vendor]"), Qt::CaseInsensitive) == 0;
        // Tested after the flag is updated, so the section's own header is copied and the header
        // of the next section is not.
        if (in)
            out += line + QLatin1Char('\n');
    }
    return out;
}

} // namespace

// Exit codes: 2 for a bad option value, scenario, log file or start control, 1 when serving or
// writing the configuration fails, 0 after a dump, and otherwise what the event loop returns.
// Settings go to the simulator before start(), controls after it.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("pmsim"));
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "Serves simulated power meters on loopback (raw SCPI sockets and VXI-11) and, with\n"
        "--usbtmc-root, as USBTMC devices on pseudo-terminals.\n"
        "Run-time control: one JSON object per line on standard input, e.g.\n"
        "  {\"instrument\":\"peak1\",\"replyDelayMs\":500}\n"
        "  {\"instrument\":\"peak1\",\"pushError\":{\"code\":-310,\"text\":\"System error\"}}\n"
        "  {\"instrument\":\"peak1\",\"clear\":true}\n"
        "Keys: replyDelayMs, noReply, garbageReply, blockFault (none|truncated|oversized),\n"
        "closeAfter, refuseConnections, doubleReplies (the next n replies sent twice),\n"
        "pushError, clear, usbUnplug (with --usbtmc-root)."));
    p.addHelpOption();
    const QCommandLineOption optScenario(QStringLiteral("scenario"),
                                         QStringLiteral("Scenario JSON file (default: embedded)."),
                                         QStringLiteral("file"));
    const QCommandLineOption optConf(
        QStringLiteral("visa-conf"),
        QStringLiteral(
            "VISA configuration to write (default: $VANTREL_VISA_CONF or ~/.config/vantrel/visa.ini)."),
        QStringLiteral("file"));
    const QCommandLineOption optNoConf(QStringLiteral("no-visa-conf"),
                                       QStringLiteral("Do not write a VISA configuration."));
    const QCommandLineOption optCorePorts(
        QStringLiteral("core-ports"),
        QStringLiteral("Also write the VXI-11 core ports (clients then skip the portmapper)."));
    const QCommandLineOption optLog(QStringLiteral("log"),
                                    QStringLiteral("Append every received command to this file."),
                                    QStringLiteral("file"));
    const QCommandLineOption optPmap(
        QStringLiteral("portmapper-port"),
        QStringLiteral("Portmapper port; 111 is the standard one (default: any free port)."),
        QStringLiteral("port"));
    const QCommandLineOption optAnyPort(QStringLiteral("any-port"),
                                        QStringLiteral("Serve every SOCKET instrument on any free port."));
    const QCommandLineOption optDet(QStringLiteral("deterministic"),
                                    QStringLiteral("No noise: identical queries give identical answers."));
    const QCommandLineOption optSeed(QStringLiteral("seed"), QStringLiteral("Noise seed."),
                                     QStringLiteral("n"));
    const QCommandLineOption optControl(QStringLiteral("control"),
                                        QStringLiteral("Apply a control JSON object at start (repeatable)."),
                                        QStringLiteral("json"));
    const QCommandLineOption optIdle(
        QStringLiteral("idle-timeout"),
        QStringLiteral(
            "When no more connections can be accepted, close those quiet for this long (default: 60000)."),
        QStringLiteral("ms"));
    const QCommandLineOption optUsbtmc(
        QStringLiteral("usbtmc-root"),
        QStringLiteral("Also serve every instrument as a USBTMC device: a pseudo-terminal entered as\n"
                       "<dir>/dev/usbtmcN with its sysfs entry under <dir>/sys. VISA finds them with\n"
                       "VANTREL_VISA_SYSFS_ROOT=<dir>/sys and VANTREL_VISA_DEV_ROOT=<dir>/dev."),
        QStringLiteral("dir"));
    const QCommandLineOption optStateDir(
        QStringLiteral("state-dir"),
        QStringLiteral("Keep the instruments' saved states (*SAV) in this folder across restarts\n"
                       "(default: in memory only)."),
        QStringLiteral("dir"));
    const QCommandLineOption optDump(QStringLiteral("dump-default-scenario"),
                                     QStringLiteral("Print the embedded scenario and exit."));
    p.addOptions({optScenario, optConf, optNoConf, optCorePorts, optLog, optPmap, optAnyPort, optDet, optSeed,
                  optControl, optIdle, optUsbtmc, optStateDir, optDump});
    // Does not return on --help or on an unknown option: the parser prints its text and ends the
    // process.
    p.process(app);

    QTextStream out(stdout), err(stderr);
    // Handled before a simulator exists, so a dump opens no port and writes no file.
    if (p.isSet(optDump)) {
        out << CPmSimScenarioReader::defaultScenarioJson();
        return 0;
    }

    CPmSimulator sim;
    QString error;
    if (p.isSet(optScenario) && !sim.loadScenarioFile(p.value(optScenario), &error)) {
        err << "pmsim: " << error << "\n";
        return 2;
    }
    // The scenario is copied, changed and set back as a whole. This comes after loading the file,
    // so an option given on the command line overrides the file's value, and one not given leaves
    // it alone.
    SPmSimScenario sc = sim.scenario();
    if (p.isSet(optSeed))
        sc.uiSeed = p.value(optSeed).toULongLong();
    if (p.isSet(optDet))
        sc.bDeterministic = true;
    if (p.isSet(optPmap))
        sc.iPortmapperPort = p.value(optPmap).toInt();
    sim.setScenario(sc);
    sim.setAnyFreePorts(p.isSet(optAnyPort));
    // Made absolute, so the root no longer depends on the working directory.
    if (p.isSet(optUsbtmc))
        sim.setUsbtmcRoot(QDir(p.value(optUsbtmc)).absolutePath());
    sim.setPortmapperFallback(true);
    if (p.isSet(optIdle)) {
        bool ok = false;
        const int ms = p.value(optIdle).toInt(&ok);
        // "250" and "0" pass; "-1" and "5s" end the program, as toInt() reports failure for text
        // that is not wholly a number.
        if (!ok || ms < 0) {
            err << "pmsim: --idle-timeout needs a number of milliseconds\n";
            return 2;
        }
        sim.setIdleTimeout(ms);
    }
    if (p.isSet(optStateDir)) {
        const QString dir = p.value(optStateDir);
        // An empty value is refused first because QDir takes an empty path for the current folder.
        // mkpath() creates missing parents and also succeeds when the folder is already there.
        if (dir.isEmpty() || !QDir().mkpath(dir)) {
            err << "pmsim: --state-dir: cannot use the folder " << dir << "\n";
            return 2;
        }
        sim.setStateDir(QDir(dir).absolutePath());
    }
    // Set before start(), so a log file that cannot be used ends the program before anything is
    // served.
    if (p.isSet(optLog) && !sim.setLogFile(p.value(optLog), &error)) {
        err << "pmsim: " << error << "\n";
        return 2;
    }
    if (!sim.start(&error)) {
        err << "pmsim: " << error << "\n";
        return 1;
    }
    // Applied in the order given on the command line, to instruments that are already started. The
    // first one that fails ends the program, before a configuration is written.
    for (const QString& c : p.values(optControl)) {
        if (!sim.applyControlJson(c.toUtf8(), &error)) {
            err << "pmsim: --control: " << error << "\n";
            return 2;
        }
    }
    // With --no-visa-conf an existing file is neither read nor changed, even if --visa-conf names
    // one.
    if (!p.isSet(optNoConf)) {
        const QString path = p.isSet(optConf) ? p.value(optConf) : defaultConfPath();
        // Has to be read before the write below, which goes to the same path; afterwards the
        // user's section could no longer be recovered from it.
        const QString vendor = vendorSection(path);
        if (!sim.writeVisaConf(path, &error, p.isSet(optCorePorts), vendor)) {
            err << "pmsim: " << error << "\n";
            return 1;
        }
        out << "visa-conf " << path << "\n";
    }
    // One line per instrument. A port of 0 or an empty USB resource leaves out that part of the
    // line, so the line shows only what the instrument has.
    for (const QString& name : sim.instrumentNames()) {
        const SPmSimEndpoint ep = sim.endpoint(name);
        out << "instrument " << name;
        if (ep.uiVxi11Port)
            out << " " << ep.instrResource() << " (core port " << ep.uiVxi11Port << ", portmapper "
                << ep.uiPortmapperPort << ")";
        if (ep.uiSocketPort)
            out << " " << ep.socketResource();
        if (!ep.strUsbResource.isEmpty())
            out << " " << ep.strUsbResource;
        out << "\n";
    }
    // Printed last, when the configuration is written and the endpoints are listed, so a parent
    // process can wait for this line. Without the flush the text could stay in the stream's buffer
    // while the event loop runs.
    out << "pmsim ready\n";
    out.flush();

    // Clean stop on a termination request (SIGTERM, SIGINT, SIGHUP).
    CTvPmQuitSignals quitSignals;
    // quit() only ends the event loop; control then comes back below exec(), where the simulator
    // is stopped in order.
    QObject::connect(&quitSignals, &CTvPmQuitSignals::signal_quitRequested, &app, &QCoreApplication::quit);
    // Started in the background of a terminal, reading the terminal must not stop us.
    std::signal(SIGTTIN, SIG_IGN);
    // Control lines on standard input; end of input just ends the control.
    auto* in = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &app);
    // Holds the unfinished end of the input between activations. The lambda keeps only a copy of
    // the pointer, so the buffer must live until exec() has returned.
    auto* buf = new QByteArray;
    QObject::connect(in, &QSocketNotifier::activated, &app, [in, buf, &sim, &err] {
        char chunk[4096];
        // One read per activation: the notifier has just reported data, so this does not wait, and
        // whatever exceeds the chunk brings a further activation.
        const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
        // 0 is end of input, a negative value a failed read. The notifier must be switched off,
        // since a stream at its end stays readable and would fire without pause. The instruments
        // go on being served.
        if (n <= 0) {
            in->setEnabled(false);
            return;
        }
        buf->append(chunk, int(n));
        int nl;
        // A read may end inside a line or carry several. With two objects of which the second is
        // cut off, the first is applied now and the rest waits in the buffer for its newline.
        while ((nl = buf->indexOf('\n')) >= 0) {
            const QByteArray line = buf->left(nl).trimmed();
            buf->remove(0, nl + 1);
            QString e;
            // Blank lines are skipped. Unlike --control, a bad line is only reported, and the
            // lines after it are still applied.
            if (!line.isEmpty() && !sim.applyControlJson(line, &e)) {
                err << "pmsim: control: " << e << "\n";
                err.flush();
            }
        }
    });
    const int rc = app.exec();
    // Stopped while the application object still exists. The buffer can go afterwards because no
    // event loop is left to call the lambda.
    sim.stop();
    delete buf;
    return rc;
}
