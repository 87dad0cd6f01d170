<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>CMainWndBase</name>
    <message>
        <source>设备连接</source>
        <translation>Device Connection</translation>
    </message>
    <message>
        <source>当前没有可用的设备...</source>
        <translation>No instrument is available...</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>设备(%1)已断开</source>
        <translation>Device (%1) was disconnected</translation>
    </message>
    <message>
        <source>仪器未应答</source>
        <translation>Instrument not answering</translation>
    </message>
    <message>
        <source>仪器未应答，对%1的更改未执行；面板显示仍然有效的设置。</source>
        <translation>An instrument does not answer: the change to %1 was not made. The panel shows the settings in force.</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>是否断开设备连接？</source>
        <translation>Disconnect the device?</translation>
    </message>
    <message>
        <source>是否删除当前窗口？</source>
        <translation>Delete the current window?</translation>
    </message>
    <message>
        <source>是否删除所有窗口？</source>
        <translation>Delete all windows?</translation>
    </message>
    <message>
        <source>正在进行恢复默认设置...</source>
        <translation>Restoring the default settings...</translation>
    </message>
    <message>
        <source>正在进行自动设置...</source>
        <translation>Setting up automatically...</translation>
    </message>
    <message>
        <source>1）固件下载路径请选择英文路径！
2）升级过程中请勿断电,否则会导致设备损坏！</source>
        <translation>1) Choose a firmware path of English characters only!
2) Do not power off during the upgrade, or the device will be damaged!</translation>
    </message>
    <message>
        <source>请勿断电</source>
        <translation>Do not power off</translation>
    </message>
    <message>
        <source>选择固件文件</source>
        <translation>Choose Firmware File</translation>
    </message>
    <message>
        <source>固件文件(*dpm)</source>
        <translation>Firmware (*dpm)</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>当前选择的固件文件名中未包含当前仪器型号，请确认固件文件是否匹配当前仪器！</source>
        <translation>The name of the chosen firmware file does not contain the model of this instrument. Make sure that the file is meant for it!</translation>
    </message>
    <message>
        <source>镜像下载进度</source>
        <translation>Firmware Download</translation>
    </message>
    <message>
        <source>下载结束！</source>
        <translation>Download finished!</translation>
    </message>
    <message>
        <source>升级成功！</source>
        <translation>Upgrade succeeded!</translation>
    </message>
    <message>
        <source>升级失败！</source>
        <translation>Upgrade failed!</translation>
    </message>
    <message>
        <source>下载提示</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>升级失败：
文件太小！</source>
        <translation>Upgrade failed:
The file is too small!</translation>
    </message>
    <message>
        <source>升级失败：
文件太大！</source>
        <translation>Upgrade failed:
The file is too big!</translation>
    </message>
    <message>
        <source>升级失败：
格式不匹配！</source>
        <translation>Upgrade failed:
The file doesn't match the format!</translation>
    </message>
    <message>
        <source>升级失败：
长度错误！</source>
        <translation>Upgrade failed:
Wrong length!</translation>
    </message>
    <message>
        <source>升级失败：
校验和错误！</source>
        <translation>Upgrade failed:
Checksum error!</translation>
    </message>
    <message>
        <source>升级失败：
仪器不匹配！</source>
        <translation>Upgrade failed:
Instrument mismatch!</translation>
    </message>
    <message>
        <source>升级失败：
文件不存在！</source>
        <translation>Upgrade failed:
The file doesn't exist!</translation>
    </message>
    <message>
        <source>升级失败：
文件名错误！</source>
        <translation>Upgrade failed:
Wrong file name!</translation>
    </message>
    <message>
        <source>升级失败：
数据错误！</source>
        <translation>Upgrade failed:
Data error!</translation>
    </message>
    <message>
        <source>升级失败：
IO错误（如VISA未装载成功等)！</source>
        <translation>Upgrade failed:
I/O error (for example, VISA could not be loaded)!</translation>
    </message>
    <message>
        <source>升级失败：
其他错误！</source>
        <translation>Upgrade failed:
Other error!</translation>
    </message>
    <message>
        <source>升级失败：
VISA错误--%1</source>
        <translation>Upgrade failed:
VISA error %1</translation>
    </message>
</context>
</TS>
