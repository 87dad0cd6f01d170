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
        <translation>Reading the instrument report failed!</translation>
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
        <translation>Vendor</translation>
    </message>
    <message>
        <source>型号</source>
        <translation>Model</translation>
    </message>
    <message>
        <source>编号</source>
        <translation>Serial No.</translation>
    </message>
    <message>
        <source>版本号</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>产地</source>
        <translation>Made in</translation>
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
        <translation>Overloads</translation>
    </message>
    <message>
        <source>设备报告</source>
        <translation>Instrument Report</translation>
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
    <name>CTvPmParamPulses</name>
    <message>
        <source>错误</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>设备读取多脉冲参数数据失败</source>
        <translation>Reading the multi-pulse parameters failed!</translation>
    </message>
    <message>
        <source>多脉冲参数窗口</source>
        <translation>Multi-Pulse Parameters</translation>
    </message>
    <message>
        <source>上升时间</source>
        <translation>Rise Time</translation>
    </message>
    <message>
        <source>下降时间</source>
        <translation>Fall Time</translation>
    </message>
    <message>
        <source>脉冲宽度</source>
        <translation>Pulse Width</translation>
    </message>
    <message>
        <source>脉冲周期</source>
        <translation>PRI</translation>
    </message>
    <message>
        <source>关闭时间</source>
        <translation>Off Time</translation>
    </message>
    <message>
        <source>占空比</source>
        <translation>Duty Cycle</translation>
    </message>
    <message>
        <source>脉冲顶降</source>
        <translation>Droop</translation>
    </message>
    <message>
        <source>脉冲功率</source>
        <translation>Pulse Pwr</translation>
    </message>
    <message>
        <source>峰值功率</source>
        <translation>Peak Pwr</translation>
    </message>
    <message>
        <source>脉冲%1</source>
        <translation>Pulse %1</translation>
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
        <translation>Multiple Instruments</translation>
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
