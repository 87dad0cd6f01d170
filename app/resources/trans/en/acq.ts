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
        <translation>Choose Pulse Traces</translation>
    </message>
</context>
<context>
    <name>CCCDFCheck</name>
    <message>
        <source>CCDF窗口选择对话框</source>
        <translation>Choose CCDF Traces</translation>
    </message>
</context>
<context>
    <name>CTvPmMeasRdo</name>
    <message>
        <source>测量%1</source>
        <translation>Meas %1</translation>
    </message>
</context>
<context>
    <name>CMeasCheck</name>
    <message>
        <source>测量窗口选择对话框</source>
        <translation>Choose Readouts</translation>
    </message>
    <message>
        <source>设备选择:</source>
        <translation>Device:</translation>
    </message>
</context>
<context>
    <name>CLogCheck</name>
    <message>
        <source>数据统计窗口选择对话框</source>
        <translation>Open Data Statistics</translation>
    </message>
    <message>
        <source>使用历史数据打开数据统计窗口</source>
        <translation>Open with historical data</translation>
    </message>
    <message>
        <source>不使用历史数据打开数据统计窗口</source>
        <translation>Open without historical data</translation>
    </message>
    <message>
        <source>请选择历史数据</source>
        <translation>Choose the historical data</translation>
    </message>
    <message>
        <source>选择Excel文件</source>
        <translation>Select Excel File</translation>
    </message>
    <message>
        <source>选择文件</source>
        <translation>Select File</translation>
    </message>
</context>
</TS>
