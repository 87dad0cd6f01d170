<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>CTvPmPlot</name>
    <message>
        <source>时间（s）</source>
        <translation>Time(s)</translation>
    </message>
    <message>
        <source>功率（dBm）</source>
        <translation>Power(dBm)</translation>
    </message>
    <message>
        <source>导出至文件</source>
        <translation>Export to File</translation>
    </message>
    <message>
        <source>功率(dBm)</source>
        <translation>Power(dBm)</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>数据保存</source>
        <translation>Save Data</translation>
    </message>
    <message>
        <source>数据保存中……</source>
        <translation>Saving data to file...</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>数据导出完成！</source>
        <translation>The data have been exported!</translation>
    </message>
    <message>
        <source>错误</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>无法创建文件夹：%1</source>
        <translation>Cannot create the folder: %1</translation>
    </message>
    <message>
        <source>文件保存失败：%1
%2</source>
        <translation>Saving the file failed: %1
%2</translation>
    </message>
    <message>
        <source>同一时间的导出文件过多</source>
        <translation>Too many exports of that time already exist</translation>
    </message>
</context>
<context>
    <name>CTvPmHistoryFile</name>
    <message>
        <source>数据点过多，超出工作表的行数上限：%1</source>
        <translation>Too many points for one worksheet: %1</translation>
    </message>
    <message>
        <source>无法写入数据：%1</source>
        <translation>Cannot write the data: %1</translation>
    </message>
</context>
<context>
    <name>CTvPmPlotTrace</name>
    <message>
        <source>时间（s）</source>
        <translation>Time(s)</translation>
    </message>
    <message>
        <source>功率（dBm）</source>
        <translation>Power(dBm)</translation>
    </message>
    <message>
        <source>功率（W）</source>
        <translation>Power(W)</translation>
    </message>
    <message>
        <source>设备%1 : </source>
        <translation>Device%1 : </translation>
    </message>
    <message>
        <source>设备(%1)未接入外部触发源！
请先接入外部触发源后再进行测量！</source>
        <translation>Device (%1) has no external trigger source connected!
Connect the external trigger source, then measure again!</translation>
    </message>
    <message>
        <source>标记1:</source>
        <translation>Mark1:</translation>
    </message>
    <message>
        <source>标记2:</source>
        <translation>Mark2:</translation>
    </message>
    <message>
        <source>平均值:</source>
        <translation>Average:</translation>
    </message>
    <message>
        <source>平均:</source>
        <translation>Avg:</translation>
    </message>
    <message>
        <source>比值:</source>
        <translation>Ratio:</translation>
    </message>
    <message>
        <source>最大值:</source>
        <translation>Max:</translation>
    </message>
    <message>
        <source>最小值:</source>
        <translation>Min:</translation>
    </message>
    <message>
        <source>峰值:</source>
        <translation>Peak:</translation>
    </message>
</context>
<context>
    <name>CTvPmPlotCCDF</name>
    <message>
        <source>峰均比（dB）</source>
        <translation>Peak/Avg(dB)</translation>
    </message>
    <message>
        <source>概率（%）</source>
        <translation>Probability(%)</translation>
    </message>
    <message>
        <source>设备%1 : %2</source>
        <translation>Device%1 :%2</translation>
    </message>
</context>
<context>
    <name>CTvPmPlotPower</name>
    <message>
        <source>时间（s）</source>
        <translation>Time(s)</translation>
    </message>
    <message>
        <source>功率（dBm）</source>
        <translation>Power(dBm)</translation>
    </message>
    <message>
        <source>功率（W）</source>
        <translation>Power(W)</translation>
    </message>
    <message>
        <source>功率（dB）</source>
        <translation>Power(dB)</translation>
    </message>
    <message>
        <source>功率（%）</source>
        <translation>Power(%)</translation>
    </message>
    <message>
        <source>功率</source>
        <translation>PowerPwr</translation>
    </message>
    <message>
        <source>1000点</source>
        <translation>1k points</translation>
    </message>
    <message>
        <source>5000点</source>
        <translation>5k points</translation>
    </message>
    <message>
        <source>10000点</source>
        <translation>10k points</translation>
    </message>
    <message>
        <source>清空曲线</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>自动设置</source>
        <translation>Auto Set</translation>
    </message>
    <message>
        <source>设备%1 : %2 测量 %3</source>
        <translation>Device%1 :%2 Measure %3</translation>
    </message>
    <message>
        <source>错误</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>导入的数据文件无法解析！</source>
        <translation>The imported data file cannot be read!</translation>
    </message>
</context>
</TS>
