/*
 * Builds the source of a small Qt console program that sends recorded commands to an instrument
 * through VISA. mainText() places the statements made from the lines between a fixed head, which
 * loads the library, opens the first USB instrument found and resets it, and a fixed tail, which
 * reads the power once and closes the instrument. Head and tail have to be changed together: the
 * statements stand inside branches that the head opens and the tail closes, and they use the
 * head's uiHandle and retCnt.
 */
#include "CTvPmScpiExample.h"

// A recorded line containing this text gets a waiting time after it in the exported program.
const char* const CTvPmScpiExample::ZERO_COMMAND = "CAL:ZERO:AUTO ONCE";

namespace {
// Indentation of the statements: the body of the innermost branch of main().
const QString kIndent = QStringLiteral("\n                ");

// SOURCES names main.cpp, so the export has to store the result of mainText() under exactly that
// name. No VISA library is linked, because the program loads it at run time.
const char* const kProject = "QT += core\nQT -= gui\n\nCONFIG += c++11\n\nTARGET = Example\nCONFIG += "
                             "console\nCONFIG -= app_bundle\n\nTEMPLATE = app\n\nSOURCES += main.cpp";

// As a raw string this holds quotes and escapes just as they will appear in main.cpp; a \n in here
// is two characters, not a line break. The function types are needed because the entry points are
// resolved by name at run time, which leaves the project depending on the VISA headers only. The
// *RST near the end lets the recorded commands start from the instrument's reset state. The text
// ends without a line break, since kIndent begins each statement with one.
const char* const kHead = R"VT(#include <QCoreApplication>
#include <QLibrary>
#include <QDebug>
#include <QThread>
#include <cstdio>
#include <cstring>
#include "visa.h"

// 用到的VISA库函数的类型
typedef ViStatus (_VI_FUNC *MviOpenDefaultRM)(ViPSession vi);
typedef ViStatus (_VI_FUNC *MviFindRsrc)(ViSession sesn, ViConstString expr, ViPFindList vi, ViPUInt32 retCnt, ViChar desc[]);
typedef ViStatus (_VI_FUNC *MviFindNext)(ViFindList vi, ViChar desc[]);
typedef ViStatus (_VI_FUNC *MviOpen)(ViSession sesn, ViConstRsrc name, ViAccessMode mode, ViUInt32 timeout, ViPSession vi);
typedef ViStatus (_VI_FUNC *MviWrite)(ViSession vi, ViBuf buf, ViUInt32 cnt, ViPUInt32 retCnt);
typedef ViStatus (_VI_FUNC *MviRead)(ViSession vi, ViPBuf buf, ViUInt32 cnt, ViPUInt32 retCnt);
typedef ViStatus (_VI_FUNC *MviSetAttribute)(ViObject vi, ViAttr attrName, ViAttrState attrValue);
typedef ViStatus (_VI_FUNC *MviClose)(ViObject vi);

int main(int argc, char *argv[])
{
    QCoreApplication a(argc, argv);

    // 载入VISA库（Windows下为visa32.dll，Linux下为libvisa32.so）
    QLibrary visaLib("visa32");
    if (visaLib.load())
    {
        // 按VISA函数名取得各函数的入口
        MviOpenDefaultRM ViOpenDefaultRM = (MviOpenDefaultRM)visaLib.resolve("viOpenDefaultRM");
        MviFindRsrc ViFindRsrc = (MviFindRsrc)visaLib.resolve("viFindRsrc");
        MviFindNext ViFindNext = (MviFindNext)visaLib.resolve("viFindNext");
        MviOpen ViOpen = (MviOpen)visaLib.resolve("viOpen");
        MviWrite ViWrite = (MviWrite)visaLib.resolve("viWrite");
        MviRead ViRead = (MviRead)visaLib.resolve("viRead");
        MviSetAttribute ViSetAttribute = (MviSetAttribute)visaLib.resolve("viSetAttribute");
        MviClose ViClose = (MviClose)visaLib.resolve("viClose");

        ViSession uiDefaultRM = VI_NULL;  // 默认资源管理器
        ViSession uiHandle = VI_NULL;     // 仪器会话
        ViChar rgcDesc[32][256];          // 找到的仪器的资源描述
        ViFindList uiFindList = VI_NULL;  // 查找列表
        ViUInt32 uiCnt = 0;               // 找到的仪器数
        ViStatus iStatus = VI_SUCCESS;    // VISA函数的返回状态

        // 打开默认资源管理器，查找USB仪器
        iStatus = ViOpenDefaultRM(&uiDefaultRM);
        if (iStatus >= VI_SUCCESS)
            iStatus = ViFindRsrc(uiDefaultRM, "USB[0-1]*::?*INSTR", &uiFindList, &uiCnt, rgcDesc[0]);
        if (iStatus >= VI_SUCCESS && uiCnt > 0)
        {
            // 记下其余找到的仪器（最多32台）
            for (ViUInt32 i = 1; i < uiCnt && i < 32; ++i)
                ViFindNext(uiFindList, rgcDesc[i]);

            // 打开找到的第一台仪器，打开超时5000ms
            iStatus = ViOpen(uiDefaultRM, rgcDesc[0], VI_NULL, 5000, &uiHandle);
            if (iStatus >= VI_SUCCESS)
            {
                char rgcReadBuf[1024];  // 仪器回复
                ViUInt32 retCnt = 0;    // 写入或读到的字节数

                // 读到行结束符即结束
                ViSetAttribute(uiHandle, VI_ATTR_TERMCHAR_EN, VI_TRUE);

                // 查询并显示仪器的标识
                ViWrite(uiHandle, (ViBuf)"*IDN?\n", strlen("*IDN?\n"), &retCnt);
                retCnt = 0;
                ViRead(uiHandle, (ViBuf)rgcReadBuf, sizeof(rgcReadBuf), &retCnt);
                qDebug() << "已打开设备的IDN为：" << QByteArray(rgcReadBuf, int(retCnt)).trimmed().constData();

                // 复位仪器
                ViWrite(uiHandle, (ViBuf)"*RST\n", strlen("*RST\n"), &retCnt);
                QThread::msleep(2);

                // 以下用录制的SCPI命令依次设置仪器)VT";

// Follows an empty line of the statements' indentation.
const char* const kTail = R"VT(
                //读取当前功率值并显示
                ViWrite(uiHandle, (ViBuf)"FETCh?\n", strlen("FETCh?\n"), &retCnt);
                QThread::msleep(2);
                retCnt = 0;
                iStatus = ViRead(uiHandle, (ViBuf)rgcReadBuf, sizeof(rgcReadBuf), &retCnt);
                const QByteArray reply(rgcReadBuf, int(retCnt));
                double dPower = 0.0;
                if (iStatus < VI_SUCCESS)
                    qDebug() << "读取功率值失败，状态：" << iStatus;
                else if (std::sscanf(reply.constData(), "%lg", &dPower) != 1)
                    qDebug() << "读取功率值失败，回复不是数值：" << reply.trimmed().constData();
                else
                    qDebug() << "当前功率值为：" << dPower;

                // 关闭仪器
                ViClose(uiHandle);
            }
            else
            {
                qDebug() << "打开设备失败！";
            }
        }
        else
        {
            qDebug() << "查找设备失败！";
        }
    }
    else
    {
        qDebug() << "VISA库载入失败！";
    }

    // 示例到此结束：事件循环一开始就退出
    QMetaObject::invokeMethod(&a, "quit", Qt::QueuedConnection);
    return a.exec();
}
)VT";
} // namespace

QByteArray CTvPmScpiExample::projectText()
{
    return QByteArray(kProject);
}

// Turns a command into the inside of a C++ string literal, one character at a time, so that the
// compiled program sends the same characters. A quote becomes \", a backslash is doubled and a tab
// becomes \011. Characters from 0x80 up pass unchanged, so the generated file has to be stored in
// an encoding that can hold them.
QString CTvPmScpiExample::literalText(const QString& strLine)
{
    QString strOut;
    strOut.reserve(strLine.size());
    for (int i = 0; i < strLine.size(); ++i) {
        const QChar c = strLine.at(i);
        const ushort u = c.unicode();
        if (c == QLatin1Char('\\') || c == QLatin1Char('"')) {
            strOut += QLatin1Char('\\');
            strOut += c;
        } else if (c == QLatin1Char('?') && i > 0 && strLine.at(i - 1) == QLatin1Char('?')) {
            strOut += QLatin1String("\\?");
        } else if (u < 0x20 || u == 0x7F) {
            // Three octal digits always end the escape, whatever follows.
            strOut += QStringLiteral("\\%1").arg(u, 3, 8, QLatin1Char('0'));
        } else {
            strOut += c;
        }
    }
    return strOut;
}

QString CTvPmScpiExample::statementText(const QString& strLine)
{
    // The literal is used twice, as the data and inside strlen(), so both must come from the same
    // escaped text. For *CLS the statement is ViWrite(uiHandle, (ViBuf)"*CLS\n", strlen("*CLS\n"),
    // &retCnt); where \n stays an escape that ends the command when the program runs.
    const QString strLiteral = literalText(strLine);
    QString strOut = kIndent + QStringLiteral("ViWrite(uiHandle, (ViBuf)\"") + strLiteral +
                     QStringLiteral("\\n\", strlen(\"") + strLiteral + QStringLiteral("\\n\"), &retCnt);");
    // The generated program pauses five seconds here, so the next command is not sent straight
    // after zeroing has started. The search is case-sensitive and finds the text anywhere in the
    // line, so a command with something before or after it also gets the wait.
    if (strLine.contains(QLatin1String(ZERO_COMMAND))) {
        strOut += kIndent + QStringLiteral("qDebug() << \"校零进行中！\";");
        strOut += kIndent + QStringLiteral("QThread::sleep(5);     //休眠5s,等待校零结束");
        strOut += kIndent + QStringLiteral("qDebug() << \"校零结束！\";");
    }
    return strOut;
}

QString CTvPmScpiExample::mainText(const QStringList& listLines)
{
    // The Chinese texts in the head and tail are decoded as UTF-8, so this source file has to stay
    // in that encoding. With an empty list the program only resets the instrument and reads the
    // power.
    QString strText = QString::fromUtf8(kHead);
    for (const QString& strLine : listLines)
        strText += statementText(strLine);
    // The line break ends the last statement, and the 16 spaces match the indentation in kIndent.
    // kTail begins with a line break of its own, which leaves a blank line before the power
    // reading.
    strText += QLatin1Char('\n') + QString(16, QLatin1Char(' ')) + QString::fromUtf8(kTail);
    return strText;
}
