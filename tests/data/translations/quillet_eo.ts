<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- SPDX-License-Identifier: GPL-3.0-or-later -->
<!-- A tiny translation for the translation test: one menu caption, one engine message, a
     few of the Library page's status texts (one with plural forms) and texts left
     untranslated. Written by hand; lrelease compiles it at build
     (src/app/tests/CMakeLists.txt). -->
<TS version="2.1" language="eo" sourcelanguage="en">
<context>
    <name>quillet::MainWindow</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Dosiero</translation>
    </message>
    <message>
        <source>&amp;Go</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>quillet::LibraryStatusText</name>
    <message numerus="yes">
        <source>%n manuals</source>
        <translation>
            <numerusform>%n manlibro</numerusform>
            <numerusform>%n manlibroj</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 indexed</source>
        <translation>%1 indeksitaj</translation>
    </message>
    <message>
        <source>man page</source>
        <translation>manpaĝo</translation>
    </message>
    <message numerus="yes">
        <source>%n nodes</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Message</name>
    <message>
        <source>Node &quot;%1&quot; not found.</source>
        <translation>Nodo «%1» ne troviĝis.</translation>
    </message>
</context>
</TS>
