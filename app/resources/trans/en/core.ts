<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>CTvPmAbout</name>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>功率测量显示软件</source>
        <translation>Power Measurement Display Software</translation>
    </message>
    <message>
        <source>功率测量面板软件</source>
        <translation>Power Measurement Panel Software</translation>
    </message>
    <message>
        <source>版本：%1</source>
        <translation>Version: %1</translation>
    </message>
    <message>
        <source>制造商：Tarvek</source>
        <translation>Manufacturer: Tarvek</translation>
    </message>
    <message>
        <source>版权所有 © Tarvek，保留所有权利。</source>
        <translation>Copyright © Tarvek. All rights reserved.</translation>
    </message>
    <message>
        <source>电话：400-000-0000</source>
        <translation>Tel: 400-000-0000</translation>
    </message>
    <message>
        <source>邮箱：support@tarvek.example</source>
        <translation>E-mail: support@tarvek.example</translation>
    </message>
    <message>
        <source>网址：www.tarvek.example</source>
        <translation>Web: www.tarvek.example</translation>
    </message>
</context>
<context>
    <name>CTvPmLogin</name>
    <message>
        <source>密码:</source>
        <translation>Password:</translation>
    </message>
    <message>
        <source>登录</source>
        <translation>Log In</translation>
    </message>
    <message>
        <source>密码错误</source>
        <translation>Wrong Password</translation>
    </message>
    <message>
        <source>密码错误!</source>
        <translation>Wrong password!</translation>
    </message>
    <message>
        <source>密码输入错误超过5次！</source>
        <translation>A wrong password was entered more than 5 times!</translation>
    </message>
</context>
</TS>
