<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>CTvPmInstrInfo</name>
    <message>
        <source>错误</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>获取设备信息报告失败！</source>
        <translation>FAILED to query Instrument information!</translation>
    </message>
    <message>
        <source>Tarvek</source>
        <translation>Tarvek</translation>
    </message>
    <message>
        <source>中国</source>
        <translation>China</translation>
    </message>
    <message>
        <source>厂商</source>
        <translation>Vender</translation>
    </message>
    <message>
        <source>型号</source>
        <translation>Model</translation>
    </message>
    <message>
        <source>编号</source>
        <translation>Serial No</translation>
    </message>
    <message>
        <source>版本号</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>产地</source>
        <translation>Place</translation>
    </message>
    <message>
        <source>衰减</source>
        <translation>Attenuation</translation>
    </message>
    <message>
        <source>频率范围</source>
        <translation>Freq Range</translation>
    </message>
    <message>
        <source>峰值功率范围</source>
        <translation>Peak Power Range</translation>
    </message>
    <message>
        <source>平均功率范围</source>
        <translation>Avg Power Range</translation>
    </message>
    <message>
        <source>连续波功率范围</source>
        <translation>CW Power Range</translation>
    </message>
    <message>
        <source>过载次数</source>
        <translation>Overload</translation>
    </message>
    <message>
        <source>设备报告</source>
        <translation>Device Information</translation>
    </message>
    <message>
        <source>设备</source>
        <translation>Device</translation>
    </message>
    <message>
        <source>设备%1</source>
        <translation>Device%1</translation>
    </message>
</context>
<context>
    <name>CTvPmShowAll</name>
    <message>
        <source>设备</source>
        <translation>Device</translation>
    </message>
    <message>
        <source>多设备测量</source>
        <translation>Multi-Instruments Measurement</translation>
    </message>
</context>
<context>
    <name>CTvPmOneFetch</name>
    <message>
        <source>设备已断开</source>
        <translation>Disconnected</translation>
    </message>
</context>
</TS>
