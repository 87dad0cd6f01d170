<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>CPMUnitC</name>
    <message>
        <source>单位换算</source>
        <translation>Unit Converter</translation>
    </message>
    <message>
        <source>错误</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>输入不合法！</source>
        <translation>Invalid input!</translation>
    </message>
    <message>
        <source>请输入功率值，按回车键确认!</source>
        <translation>Enter a power value and press Enter!</translation>
    </message>
    <message>
        <source>变换前的输入功率值为%1</source>
        <translation>Power before conversion: %1</translation>
    </message>
</context>
<context>
    <name>CTvPmDebug</name>
    <message>
        <source>USB功率测量平台调试面板</source>
        <translation>USB Power Measurement Platform Debug Panel</translation>
    </message>
</context>
<context>
    <name>CTvPmDebug4</name>
    <message>
        <source>USB峰值功率计调试面板</source>
        <translation>USB Peak Power Meter Debug Panel</translation>
    </message>
</context>
<context>
    <name>CTvPmDebug5</name>
    <message>
        <source>USB多路径功率计调试面板</source>
        <translation>USB Multi-path Power Meter Debug Panel</translation>
    </message>
</context>
<context>
    <name>CTvPmDebugChAdc</name>
    <message>
        <source>通道</source>
        <translation>Channel</translation>
    </message>
    <message>
        <source>通道A:</source>
        <translation>Channel A:</translation>
    </message>
    <message>
        <source>通道B:</source>
        <translation>Channel B:</translation>
    </message>
    <message>
        <source>平均值</source>
        <translation>Average</translation>
    </message>
    <message>
        <source>最大值</source>
        <translation>Maximum</translation>
    </message>
    <message>
        <source>最小值</source>
        <translation>Minimum</translation>
    </message>
    <message>
        <source>内部校零值</source>
        <translation>Internal Zero</translation>
    </message>
    <message>
        <source>内外校零差值</source>
        <translation>Int-Ext Zero Diff.</translation>
    </message>
    <message>
        <source>内部校准系数</source>
        <translation>Int. Cal. Coeff.</translation>
    </message>
    <message>
        <source>通道C:</source>
        <translation>Channel C:</translation>
    </message>
    <message>
        <source>通道D:</source>
        <translation>Channel D:</translation>
    </message>
    <message>
        <source>校零值</source>
        <translation>Zero</translation>
    </message>
    <message>
        <source>AD9269采样ADC</source>
        <translation>AD9269 Sampling ADC</translation>
    </message>
    <message>
        <source>自由运行采样ADC</source>
        <translation>Free-run Sampling ADC</translation>
    </message>
</context>
<context>
    <name>CTvPmDebugChip</name>
    <message>
        <source>芯片及通道选择</source>
        <translation>Chip and Channel Selection</translation>
    </message>
    <message>
        <source>通道A</source>
        <translation>Channel A</translation>
    </message>
    <message>
        <source>通道B</source>
        <translation>Channel B</translation>
    </message>
    <message>
        <source>AD5667设置</source>
        <translation>Set AD5667</translation>
    </message>
    <message>
        <source>DAC7571设置</source>
        <translation>Set DAC7571</translation>
    </message>
    <message>
        <source>硬件延迟:</source>
        <translation>Hardware Delay:</translation>
    </message>
    <message>
        <source>硬件延迟设置</source>
        <translation>Set Hardware Delay</translation>
    </message>
    <message>
        <source>量程选择:</source>
        <translation>Range:</translation>
    </message>
    <message>
        <source>当前量程:</source>
        <translation>Current Range:</translation>
    </message>
    <message>
        <source>自动</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>错误</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>请输入0到4294967295之间的整数！</source>
        <translation>Enter a whole number from 0 to 4294967295!</translation>
    </message>
</context>
<context>
    <name>CTvPmDebugDACal</name>
    <message>
        <source>DA校准</source>
        <translation>DA Calibration</translation>
    </message>
    <message>
        <source>测量</source>
        <translation>Measure</translation>
    </message>
    <message>
        <source>内部校零</source>
        <translation>Internal Zero</translation>
    </message>
    <message>
        <source>DA校准:</source>
        <translation>DA Cal:</translation>
    </message>
</context>
<context>
    <name>CTvPmDebugDiagOut</name>
    <message>
        <source>调试数据导出</source>
        <translation>Diagnostic Data Output</translation>
    </message>
    <message>
        <source>次数:</source>
        <translation>Count:</translation>
    </message>
    <message>
        <source>记录</source>
        <translation>Record</translation>
    </message>
    <message>
        <source>记录(Z)</source>
        <translation>Record(Z)</translation>
    </message>
    <message>
        <source>清空</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>计算</source>
        <translation>Calculate</translation>
    </message>
    <message>
        <source>导出</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>采样ADC没有四个通道的有效数据，未记录！</source>
        <translation>The sampling ADC has no valid data for all four channels; nothing was recorded!</translation>
    </message>
    <message>
        <source>校零中</source>
        <translation>Zeroing</translation>
    </message>
    <message>
        <source>正在进行校零...</source>
        <translation>Zeroing in progress...</translation>
    </message>
    <message>
        <source>错误</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>仪器未在规定时间内完成校零，未记录！</source>
        <translation>The instrument did not finish zeroing in time; nothing was recorded!</translation>
    </message>
    <message>
        <source>仪器无响应，未记录！</source>
        <translation>The instrument does not answer; nothing was recorded!</translation>
    </message>
    <message>
        <source>当前无记录数据！</source>
        <translation>No recorded data!</translation>
    </message>
    <message>
        <source>无法创建文件夹：%1</source>
        <translation>Cannot create the folder: %1</translation>
    </message>
</context>
<context>
    <name>CTvPmDebugMfg</name>
    <message>
        <source>生产使用</source>
        <translation>Production Use</translation>
    </message>
    <message>
        <source>清空过载次数</source>
        <translation>Clear Overload Count</translation>
    </message>
    <message>
        <source>开关R315/25迹线功能</source>
        <translation>R315/25 Trace Function</translation>
    </message>
    <message>
        <source>序列号:</source>
        <translation>Serial No.:</translation>
    </message>
    <message>
        <source>MAC地址:</source>
        <translation>MAC Address:</translation>
    </message>
    <message>
        <source>错误</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>序列号无效：1到32个字母、数字或“._+-”，以字母或数字开头！</source>
        <translation>Invalid serial number: 1 to 32 letters, digits or "._+-", starting with a letter or digit!</translation>
    </message>
    <message>
        <source>序列号写入失败！</source>
        <translation>Writing the serial number failed!</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>新名称不是有效的主机名，主机名未修改！</source>
        <translation>The new name is not a valid host name; the host name was not changed!</translation>
    </message>
    <message>
        <source>MAC地址写入失败！</source>
        <translation>Writing the MAC address failed!</translation>
    </message>
</context>
<context>
    <name>CTvPmDebugSCPI</name>
    <message>
        <source>SCPI工具</source>
        <translation>SCPI Tool</translation>
    </message>
    <message>
        <source>设备列表:</source>
        <translation>Device List:</translation>
    </message>
    <message>
        <source>程控指令:</source>
        <translation>Command:</translation>
    </message>
    <message>
        <source>发送&amp;读取</source>
        <translation>Write &amp;&amp; Read</translation>
    </message>
    <message>
        <source>错误</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>程控命令无效：最多511个字符，且只能包含可打印的西文字符！</source>
        <translation>Invalid command: at most 511 characters, printable Western characters only!</translation>
    </message>
    <message>
        <source>程控命令写入失败！</source>
        <translation>Writing the command failed!</translation>
    </message>
</context>
<context>
    <name>CTvPmDebugSetTg</name>
    <message>
        <source>外触发设置</source>
        <translation>External Trigger Setting</translation>
    </message>
    <message>
        <source>外触发延时:</source>
        <translation>Ext. Trigger Delay:</translation>
    </message>
    <message>
        <source>外触发延时设置</source>
        <translation>Set Ext. Trigger Delay</translation>
    </message>
    <message>
        <source>内触发ADC设置</source>
        <translation>Internal Trigger ADC Setting</translation>
    </message>
    <message>
        <source>内触发ADC:</source>
        <translation>Int. Trigger ADC:</translation>
    </message>
</context>
<context>
    <name>CTvPmDebugSwitch</name>
    <message>
        <source>端口位开关</source>
        <translation>Port Bit Switches</translation>
    </message>
    <message>
        <source>开</source>
        <translation>On</translation>
    </message>
    <message>
        <source>关</source>
        <translation>Off</translation>
    </message>
</context>
<context>
    <name>CTvPmDebugTemp</name>
    <message>
        <source>温度ADC</source>
        <translation>Temperature ADC</translation>
    </message>
    <message>
        <source>温度ADC:</source>
        <translation>Temp. ADC:</translation>
    </message>
    <message>
        <source>温度电压:</source>
        <translation>Temp. Voltage:</translation>
    </message>
</context>
<context>
    <name>CTvPmDebugTest</name>
    <message>
        <source>零点和噪声试验</source>
        <translation>Zero and Noise Test</translation>
    </message>
    <message>
        <source>零点测试</source>
        <translation>Zero Test</translation>
    </message>
    <message>
        <source>循环次数:</source>
        <translation>Loop Count:</translation>
    </message>
    <message>
        <source>零点测试结果:</source>
        <translation>Zero Test Result:</translation>
    </message>
    <message>
        <source>噪声测试</source>
        <translation>Noise Test</translation>
    </message>
    <message>
        <source>噪声测试结果:</source>
        <translation>Noise Test Result:</translation>
    </message>
    <message>
        <source>零点设置试验中</source>
        <translation>Zero Test Running</translation>
    </message>
    <message>
        <source>正在进行零点设置试验...</source>
        <translation>Zero test in progress...</translation>
    </message>
    <message>
        <source>噪声测试中</source>
        <translation>Noise Test Running</translation>
    </message>
    <message>
        <source>正在进行噪声测试...</source>
        <translation>Noise test in progress...</translation>
    </message>
    <message>
        <source>错误</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>仪器未在规定时间内完成校零，试验已中止！</source>
        <translation>The instrument did not finish zeroing in time; the test was stopped!</translation>
    </message>
    <message>
        <source>仪器无响应，试验已中止！</source>
        <translation>The instrument does not answer; the test was stopped!</translation>
    </message>
    <message>
        <source>校零测试结果</source>
        <translation>Zero Test Result</translation>
    </message>
    <message>
        <source>零点测试结果：%1 W</source>
        <translation>Zero test result: %1 W</translation>
    </message>
    <message>
        <source>噪声测试结果</source>
        <translation>Noise Test Result</translation>
    </message>
    <message>
        <source>噪声测试结果：%1 W</source>
        <translation>Noise test result: %1 W</translation>
    </message>
</context>
<context>
    <name>CTvPmDebugTgAdc</name>
    <message>
        <source>触发ADC</source>
        <translation>Trigger ADC</translation>
    </message>
    <message>
        <source>上升沿:</source>
        <translation>Rising Edge:</translation>
    </message>
    <message>
        <source>下降沿:</source>
        <translation>Falling Edge:</translation>
    </message>
    <message>
        <source>上升沿迟滞:</source>
        <translation>Rising Hysteresis:</translation>
    </message>
    <message>
        <source>下降沿迟滞:</source>
        <translation>Falling Hysteresis:</translation>
    </message>
</context>
<context>
    <name>CTvPmDebugVersion</name>
    <message>
        <source>版本信息</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>命令树:</source>
        <translation>Command Tree:</translation>
    </message>
    <message>
        <source>解析库:</source>
        <translation>Parser Library:</translation>
    </message>
</context>
<context>
    <name>CTvPmDebugZYNQ</name>
    <message>
        <source>ZYNQ片上电压和温度</source>
        <translation>ZYNQ On-chip Voltages and Temperature</translation>
    </message>
    <message>
        <source>ZYNQ片内温度:</source>
        <translation>ZYNQ Temperature:</translation>
    </message>
    <message>
        <source>PL内部核心电压:</source>
        <translation>PL Core Voltage:</translation>
    </message>
    <message>
        <source>PL内部BRAM电压:</source>
        <translation>PL BRAM Voltage:</translation>
    </message>
    <message>
        <source>PS内部核心电压:</source>
        <translation>PS Core Voltage:</translation>
    </message>
    <message>
        <source>DDR工作电压:</source>
        <translation>DDR Supply Voltage:</translation>
    </message>
</context>
</TS>
