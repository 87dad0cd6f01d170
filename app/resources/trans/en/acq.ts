<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>CTvPmView</name>
    <message>
        <source>设备%1 : %2</source>
        <translation>Device%1 :%2</translation>
    </message>
</context>
<context>
    <name>CTraceCheck</name>
    <message>
        <source>脉冲迹线选择对话框</source>
        <translation>Pulse Trace Selection Dialog</translation>
    </message>
</context>
<context>
    <name>CCCDFCheck</name>
    <message>
        <source>CCDF窗口选择对话框</source>
        <translation>CCDF Trace Selection Dialog</translation>
    </message>
</context>
<context>
    <name>CTvPmMeasRdo</name>
    <message>
        <source>测量%1</source>
        <translation>Measure%1</translation>
    </message>
</context>
<context>
    <name>CMeasCheck</name>
    <message>
        <source>测量窗口选择对话框</source>
        <translation>Measure Panel Check</translation>
    </message>
    <message>
        <source>设备选择:</source>
        <translation>Device Select:</translation>
    </message>
</context>
<context>
    <name>CLogCheck</name>
    <message>
        <source>数据统计窗口选择对话框</source>
        <translation>Data Statistics Panel Check</translation>
    </message>
    <message>
        <source>使用历史数据打开数据统计窗口</source>
        <translation>Open Data Stat Panel using historical data</translation>
    </message>
    <message>
        <source>不使用历史数据打开数据统计窗口</source>
        <translation>Open Data Stat Panel without using historical data</translation>
    </message>
    <message>
        <source>请选择历史数据</source>
        <translation>Please check historical data</translation>
    </message>
    <message>
        <source>选择Excel文件</source>
        <translation>Select the Excel</translation>
    </message>
    <message>
        <source>选择文件</source>
        <translation>Select the file</translation>
    </message>
</context>
</TS>
