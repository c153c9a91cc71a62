// The real URL hand-off with an address Qt's own URL parser refuses (a host
// with escaped spaces, as an opened selection has): a web address goes whole
// to the desktop's handler, found as Qt finds it; anything else goes nowhere.
#include "platform/QtServices.h"
#include "support/Eventually.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// A stand-in program that writes its arguments, one a line, into `log`.
void writeStandIn(const QString &path, const QString &log)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '" + log.toUtf8() + "'\n");
    f.close();
    ASSERT_TRUE(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Sets an environment variable for the scope, then restores it.
class ScopedEnv
{
public:
    ScopedEnv(const char *name, const QByteArray &value) : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

} // namespace

TEST(UrlHandOff, AnAddressQtRefusesReachesTheDesktopsHandlerWhole)
{
    const struct
    {
        const char *what;
        bool xdgOpen; // else only a browser the environment names
        QString url;
        bool handed;
    } cases[] = {
        {"spaces in the host", true, QStringLiteral("http://delta%20text%20apple"), true},
        {"a trailing space", true, QStringLiteral("http://delta%20"), true},
        {"no port after the colon", true, QStringLiteral("HTTP://news:comp.lang"), true},
        {"by $BROWSER", false, QStringLiteral("https://delta%20text%20apple"), true},
        // Never what a program could take for something else.
        {"an unescaped space", true, QStringLiteral("http://delta text"), false},
        {"a line break", true, QStringLiteral("http://delta\n--help"), false},
        {"a file", true, QStringLiteral("file://a%20b/etc/passwd"), false},
        {"an option", true, QStringLiteral("--help://a%20b"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir bin;
        ASSERT_TRUE(bin.isValid());
        const QString log = bin.filePath(QStringLiteral("handed"));
        ASSERT_NO_FATAL_FAILURE(
            writeStandIn(bin.filePath(QString::fromLatin1(c.xdgOpen ? "xdg-open" : "stand-in-browser")), log));
        const ScopedEnv path("PATH", QFile::encodeName(bin.path()));
        const ScopedEnv defaultBrowser("DEFAULT_BROWSER", QByteArray());
        const ScopedEnv browser("BROWSER", c.xdgOpen ? QByteArray() : QByteArray("stand-in-browser"));

        platform::QtServices services;
        EXPECT_EQ(services.showUrl(c.url), c.handed);
        if (c.handed) {
            EXPECT_EVENTUALLY_EQ_WITHIN(readAll(log), c.url.toLatin1() + "\n", 5000);
        } else {
            EXPECT_FALSE(QFile::exists(log));
        }
    }
}
