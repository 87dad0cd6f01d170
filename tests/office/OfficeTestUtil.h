/*
 * Captures Qt's debug output for the office tests. Constructing a catcher installs its static
 * handler, which appends messages to the live instance, and destroying it puts the former handler
 * back. The instance is found through one static pointer, so two catchers must not overlap in
 * time.
 */
#pragma once

#include "CModalCloser.h"

#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QStringList>
#include <QTimer>
#include <QtTest>

// Collects messages of the debug stream with their function context.
class CMessageCatcher
{
public:
    struct SMsg
    {
        QtMsgType eType;
        QString strFunction;
        QString strText;
    };
    CMessageCatcher()
    {
        s_pSelf = this;
        m_pOld = qInstallMessageHandler(&CMessageCatcher::handler);
    }
    ~CMessageCatcher()
    {
        qInstallMessageHandler(m_pOld);
        s_pSelf = nullptr;
    }
    int count(const QString& strText) const
    {
        int n = 0;
        for (const auto& m : m_vec)
            n += m.strText.contains(strText) ? 1 : 0;
        return n;
    }
    QVector<SMsg> m_vec;

private:
    static void handler(QtMsgType t, const QMessageLogContext& c, const QString& s)
    {
        if (s_pSelf)
            s_pSelf->m_vec.append({t, QString::fromUtf8(c.function ? c.function : ""), s});
    }
    static inline CMessageCatcher* s_pSelf = nullptr;
    QtMessageHandler m_pOld = nullptr;
};

inline QByteArray officeFileBytes(const QString& strPath)
{
    QFile f(strPath);
    // A file that cannot be opened reads as empty, so a missing file compares equal to
    // QByteArray().
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
