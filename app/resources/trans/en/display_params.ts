<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>CTvPmPowerView</name>
    <message>
        <source>设备- :--</source>
        <translation>Device- :--</translation>
    </message>
    <message>
        <source>测量--1</source>
        <translation>Meas 1</translation>
    </message>
    <message>
        <source>相对测量</source>
        <translation>Relative</translation>
    </message>
    <message>
        <source>通道偏置</source>
        <translation>Chan Ofs</translation>
    </message>
    <message>
        <source>频响偏置</source>
        <translation>FDO</translation>
    </message>
    <message>
        <source>超限</source>
        <translation>Limit</translation>
    </message>
    <message>
        <source>最小值:</source>
        <translation>Min:</translation>
    </message>
    <message>
        <source>最大值:</source>
        <translation>Max:</translation>
    </message>
    <message>
        <source>设备%1 :%2</source>
        <translation>Device%1 :%2</translation>
    </message>
    <message>
        <source>测量%1</source>
        <translation>Meas %1</translation>
    </message>
    <message>
        <source>频响偏置(%1)</source>
        <translation>FDO(%1)</translation>
    </message>
    <message>
        <source>门%1</source>
        <translation>Gate%1</translation>
    </message>
</context>
<context>
    <name>MyTransFlag</name>
    <message>
        <source>均值</source>
        <translation>Avg</translation>
    </message>
    <message>
        <source>峰值</source>
        <translation>Peak</translation>
    </message>
    <message>
        <source>峰均比</source>
        <translation>PAR</translation>
    </message>
    <message>
        <source>最小值</source>
        <translation>Min</translation>
    </message>
    <message>
        <source>吸收</source>
        <translation>F-R</translation>
    </message>
    <message>
        <source>前向</source>
        <translation>FWD</translation>
    </message>
    <message>
        <source>反向</source>
        <translation>REV</translation>
    </message>
    <message>
        <source>峰值因子</source>
        <translation>PTAV</translation>
    </message>
    <message>
        <source>突发功率</source>
        <translation>Burst</translation>
    </message>
    <message>
        <source>CCDF</source>
        <translation>CCDF</translation>
    </message>
    <message>
        <source>反射系数</source>
        <translation>RCO</translation>
    </message>
    <message>
        <source>反向/前向</source>
        <translation>RFR</translation>
    </message>
    <message>
        <source>回波损耗</source>
        <translation>RL</translation>
    </message>
    <message>
        <source>驻波比</source>
        <translation>SWR</translation>
    </message>
</context>
<context>
    <name>CTvPmParams</name>
    <message>
        <source>脉
冲
参
数</source>
        <translation>PULSE</translation>
    </message>
    <message>
        <source>门
参
数</source>
        <translation>GATE</translation>
    </message>
    <message>
        <source>标
记
参
数</source>
        <translation>MARK</translation>
    </message>
    <message>
        <source>统
计
参
数</source>
        <translation>CCDF</translation>
    </message>
    <message>
        <source>峰值功率:</source>
        <translation>Peak Pwr:</translation>
    </message>
    <message>
        <source>最小功率:</source>
        <translation>Min Pwr:</translation>
    </message>
    <message>
        <source>平均功率:</source>
        <translation>Avg Pwr:</translation>
    </message>
    <message>
        <source>顶部功率:</source>
        <translation>Top Pwr:</translation>
    </message>
    <message>
        <source>底部功率:</source>
        <translation>Base Pwr:</translation>
    </message>
    <message>
        <source>峰均比:</source>
        <translation>PAR:</translation>
    </message>
    <message>
        <source>过冲:</source>
        <translation>Overshoot:</translation>
    </message>
    <message>
        <source>脉冲顶降:</source>
        <translation>Droop:</translation>
    </message>
    <message>
        <source>脉冲宽度:</source>
        <translation>Pulse Width:</translation>
    </message>
    <message>
        <source>脉冲周期:</source>
        <translation>PRI:</translation>
    </message>
    <message>
        <source>脉冲频率:</source>
        <translation>PRF:</translation>
    </message>
    <message>
        <source>边沿延时:</source>
        <translation>Edge Delay:</translation>
    </message>
    <message>
        <source>上升时间:</source>
        <translation>Rise Time:</translation>
    </message>
    <message>
        <source>下降时间:</source>
        <translation>Fall Time:</translation>
    </message>
    <message>
        <source>占空比:</source>
        <translation>Duty Cycle:</translation>
    </message>
    <message>
        <source>关闭时间:</source>
        <translation>Off Time:</translation>
    </message>
    <message>
        <source>均值</source>
        <translation>Avg</translation>
    </message>
    <message>
        <source>峰值</source>
        <translation>Peak</translation>
    </message>
    <message>
        <source>峰均比</source>
        <translation>PAR</translation>
    </message>
    <message>
        <source>最小值</source>
        <translation>Min</translation>
    </message>
    <message>
        <source>门%1%2:</source>
        <translation>Gate%1 %2:</translation>
    </message>
    <message>
        <source>标记1功率:</source>
        <translation>Mark1 Pwr:</translation>
    </message>
    <message>
        <source>标记2功率:</source>
        <translation>Mark2 Pwr:</translation>
    </message>
    <message>
        <source>最大功率:</source>
        <translation>Max Pwr:</translation>
    </message>
    <message>
        <source>计数(MSa):</source>
        <translation>Count (MSa):</translation>
    </message>
    <message>
        <source>平均值:</source>
        <translation>Avg:</translation>
    </message>
    <message>
        <source>最大值:</source>
        <translation>Max:</translation>
    </message>
    <message>
        <source>最小值:</source>
        <translation>Min:</translation>
    </message>
</context>
<context>
    <name>CTvPmParamsDIY</name>
    <message>
        <source>峰值功率</source>
        <translation>Peak Pwr</translation>
    </message>
    <message>
        <source>最小功率</source>
        <translation>Min Pwr</translation>
    </message>
    <message>
        <source>平均功率</source>
        <translation>Avg Pwr</translation>
    </message>
    <message>
        <source>顶部功率</source>
        <translation>Top Pwr</translation>
    </message>
    <message>
        <source>底部功率</source>
        <translation>Base Pwr</translation>
    </message>
    <message>
        <source>峰均比</source>
        <translation>PAR</translation>
    </message>
    <message>
        <source>过冲</source>
        <translation>Overshoot</translation>
    </message>
    <message>
        <source>脉冲顶降</source>
        <translation>Droop</translation>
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
        <source>脉冲频率</source>
        <translation>PRF</translation>
    </message>
    <message>
        <source>边沿延时</source>
        <translation>Edge Delay</translation>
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
        <source>占空比</source>
        <translation>Duty Cycle</translation>
    </message>
    <message>
        <source>关闭时间</source>
        <translation>Off Time</translation>
    </message>
    <message>
        <source>参数选择窗口</source>
        <translation>Select Parameters</translation>
    </message>
    <message>
        <source>错误</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>仅可选择%1个参数！</source>
        <translation>Select at most %1 parameters!</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>CTvPmParamsPad</name>
    <message>
        <source>门%1%2:</source>
        <translation>Gate%1 %2:</translation>
    </message>
    <message>
        <source>错误</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>配置失败！</source>
        <translation>Configuration failed!</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
</TS>
