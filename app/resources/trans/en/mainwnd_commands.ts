<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>CMainWndBase</name>
    <message>
        <source>&amp;文件</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>&amp;视图</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>&amp;帮助</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>&amp;高级</source>
        <translation>&amp;Advanced</translation>
    </message>
    <message>
        <source>历史数据</source>
        <translation>Historical Data</translation>
    </message>
    <message>
        <source>&amp;退出</source>
        <translation>&amp;Quit</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>脉冲迹线</source>
        <translation>Trace</translation>
    </message>
    <message>
        <source>打开存储脉冲迹线历史数据的存储位置</source>
        <translation>Open the folder of the pulse trace history</translation>
    </message>
    <message>
        <source>统计迹线</source>
        <translation>CCDF</translation>
    </message>
    <message>
        <source>打开存储统计迹线历史数据的存储位置</source>
        <translation>Open the folder of the CCDF trace history</translation>
    </message>
    <message>
        <source>数据统计</source>
        <translation>Data Stat</translation>
    </message>
    <message>
        <source>打开存储数据统计历史数据的存储位置</source>
        <translation>Open the folder of the data statistics history</translation>
    </message>
    <message>
        <source>&amp;关于</source>
        <translation>&amp;About</translation>
    </message>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>&amp;帮助文档</source>
        <translation>&amp;User Guide</translation>
    </message>
    <message>
        <source>帮助文档</source>
        <translation>User Guide</translation>
    </message>
    <message>
        <source>&amp;开发者选项</source>
        <translation>&amp;Developer</translation>
    </message>
    <message>
        <source>功率计调试面板</source>
        <translation>Power meter debug panel</translation>
    </message>
    <message>
        <source>&amp;仪器报告</source>
        <translation>&amp;Instrument Report</translation>
    </message>
    <message>
        <source>仪器信息报告窗口</source>
        <translation>Instrument report</translation>
    </message>
    <message>
        <source>&amp;程控命令录制</source>
        <translation>&amp;SCPI Recorder</translation>
    </message>
    <message>
        <source>程控命令录制</source>
        <translation>SCPI Recorder</translation>
    </message>
    <message>
        <source>&amp;频响偏置表</source>
        <translation>&amp;FDO</translation>
    </message>
    <message>
        <source>频响偏置表</source>
        <translation>Frequency-dependent offset tables</translation>
    </message>
    <message>
        <source>&amp;多脉冲参数</source>
        <translation>&amp;Multi-Pulse</translation>
    </message>
    <message>
        <source>多脉冲参数</source>
        <translation>Multi-Pulse</translation>
    </message>
    <message>
        <source>&amp;多设备测量</source>
        <translation>&amp;Multiple Instruments</translation>
    </message>
    <message>
        <source>多设备测量</source>
        <translation>Measure with multiple instruments</translation>
    </message>
    <message>
        <source>&amp;固件升级</source>
        <translation>&amp;Upgrade</translation>
    </message>
    <message>
        <source>固件升级</source>
        <translation>Firmware Upgrade</translation>
    </message>
    <message>
        <source>&amp;中英文切换</source>
        <translation>&amp;中文/English</translation>
    </message>
    <message>
        <source>中英文切换</source>
        <translation>中文/English</translation>
    </message>
    <message>
        <source>&amp;连接设备</source>
        <translation>&amp;Connect</translation>
    </message>
    <message>
        <source>连接设备</source>
        <translation>Connect Device</translation>
    </message>
    <message>
        <source>&amp;断开设备</source>
        <translation>&amp;Disconnect</translation>
    </message>
    <message>
        <source>断开设备</source>
        <translation>Disconnect Device</translation>
    </message>
    <message>
        <source>&amp;开始</source>
        <translation>&amp;Start</translation>
    </message>
    <message>
        <source>开始测量</source>
        <translation>Start measuring</translation>
    </message>
    <message>
        <source>&amp;停止</source>
        <translation>&amp;Stop</translation>
    </message>
    <message>
        <source>停止测量</source>
        <translation>Stop measuring</translation>
    </message>
    <message>
        <source>&amp;脉冲迹线</source>
        <translation>&amp;Trace</translation>
    </message>
    <message>
        <source>添加脉冲迹线</source>
        <translation>Add a pulse trace</translation>
    </message>
    <message>
        <source>&amp;统计迹线</source>
        <translation>&amp;CCDF</translation>
    </message>
    <message>
        <source>添加CCDF统计迹线</source>
        <translation>Add a CCDF trace</translation>
    </message>
    <message>
        <source>&amp;数值窗口</source>
        <translation>&amp;Readout</translation>
    </message>
    <message>
        <source>添加功率数值显示窗口</source>
        <translation>Add a power readout</translation>
    </message>
    <message>
        <source>&amp;数据统计</source>
        <translation>&amp;Data Stat</translation>
    </message>
    <message>
        <source>&amp;删除当前</source>
        <translation>&amp;Delete</translation>
    </message>
    <message>
        <source>删除当前</source>
        <translation>Delete the current window</translation>
    </message>
    <message>
        <source>&amp;删除所有</source>
        <translation>&amp;Delete All</translation>
    </message>
    <message>
        <source>删除所有</source>
        <translation>Delete all windows</translation>
    </message>
    <message>
        <source>&amp;恢复默认</source>
        <translation>&amp;Preset</translation>
    </message>
    <message>
        <source>恢复默认</source>
        <translation>Restore the default settings</translation>
    </message>
    <message>
        <source>&amp;错误列表</source>
        <translation>&amp;Error List</translation>
    </message>
    <message>
        <source>错误列表</source>
        <translation>Error List</translation>
    </message>
    <message>
        <source>&amp;网络配置</source>
        <translation>&amp;LAN</translation>
    </message>
    <message>
        <source>网络配置</source>
        <translation>LAN configuration</translation>
    </message>
    <message>
        <source>&amp;存储/调用</source>
        <translation>&amp;Save/Recall</translation>
    </message>
    <message>
        <source>存储/调用</source>
        <translation>Save/Recall</translation>
    </message>
    <message>
        <source>&amp;自动设置</source>
        <translation>&amp;Auto Set</translation>
    </message>
    <message>
        <source>自动设置</source>
        <translation>Auto Set</translation>
    </message>
    <message>
        <source>错误</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>%1（状态%2）</source>
        <translation>%1 (state %2)</translation>
    </message>
    <message>
        <source>仪器拒绝调用存储的状态，其设置未被改变：
%1
该状态可能已在仪器中被清除；详情见错误列表。</source>
        <translation>The instrument refused to recall the saved state; its settings did not change:
%1
The state may have been cleared in the instrument; the error list has the details.</translation>
    </message>
</context>
<context>
    <name>CMainWndEx</name>
    <message>
        <source>&amp;参数选择</source>
        <translation>&amp;Parameters</translation>
    </message>
    <message>
        <source>参数选择</source>
        <translation>Select the parameters to show</translation>
    </message>
    <message>
        <source>更多设置</source>
        <translation>More</translation>
    </message>
    <message>
        <source>输入过载！</source>
        <translation>OVERLOAD!</translation>
    </message>
</context>
</TS>
