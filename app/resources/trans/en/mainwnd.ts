<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>CMainWnd</name>
    <message>
        <source>功率测量显示软件</source>
        <translation>Power Measurement Display Software</translation>
    </message>
</context>
<context>
    <name>CMainWndVar</name>
    <message>
        <source>导航栏</source>
        <translation>Navigation</translation>
    </message>
    <message>
        <source>通用设置</source>
        <translation>General</translation>
    </message>
    <message>
        <source>参数显示</source>
        <translation>Parameter</translation>
    </message>
</context>
<context>
    <name>CNaviPane</name>
    <message>
        <source>设备%1:%2(%3)</source>
        <translation>Device%1:%2(%3)</translation>
    </message>
    <message>
        <source>连接</source>
        <translation>√</translation>
    </message>
    <message>
        <source>断开</source>
        <translation>×</translation>
    </message>
</context>
</TS>
