#!/usr/bin/python3
"""Regenerates the word-processor corpus that DocumentCorpusTests reads.

Each feature has a small source below (flat OpenDocument, or a minimal .docx for what only that
format can say). The word processor (LibreOffice Writer, headless, driven through its UNO
bridge) opens the source and writes FEATURE.docx and FEATURE.odt; then it opens each written
file again, accepts its tracked changes (the text as finally shown) and exports its plain
text (UTF-8) as FEATURE.docx.txt and FEATURE.odt.txt. So both the documents and the expected
texts come from the word processor, never from our reader.

Comments are not in the corpus: the headless word processor fails to load a document holding
one through the bridge. The reader's unit tests cover them.

    articles/tests/corpus/make-corpus.py [FEATURE...]   # all features, or the ones named
Needs soffice and the system python's uno module (Debian: libreoffice-writer-nogui python3-uno).
"""
import base64
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zipfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

ODF_NS = ' '.join(f'xmlns:{p}="{u}"' for p, u in [
    ('office', 'urn:oasis:names:tc:opendocument:xmlns:office:1.0'),
    ('style', 'urn:oasis:names:tc:opendocument:xmlns:style:1.0'),
    ('text', 'urn:oasis:names:tc:opendocument:xmlns:text:1.0'),
    ('table', 'urn:oasis:names:tc:opendocument:xmlns:table:1.0'),
    ('draw', 'urn:oasis:names:tc:opendocument:xmlns:drawing:1.0'),
    ('fo', 'urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0'),
    ('svg', 'urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0'),
    ('xlink', 'http://www.w3.org/1999/xlink'),
    ('dc', 'http://purl.org/dc/elements/1.1/'),
])


def png_1x1():
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', 1, 1, 8, 2, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(b'\x00\x80\x40\x20')) + chunk(b'IEND', b''))


def fodt(body, styles='', automatic='', master=''):
    return f'''<?xml version="1.0" encoding="UTF-8"?>
<office:document {ODF_NS} office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text">
<office:font-face-decls><style:font-face style:name="Symbol" svg:font-family="Symbol" style:font-charset="x-symbol"/></office:font-face-decls>
<office:styles>{styles}</office:styles>
<office:automatic-styles>{automatic}</office:automatic-styles>
<office:master-styles>{master or '<style:master-page style:name="Standard" style:page-layout-name="pm1"/>'}</office:master-styles>
<office:body><office:text>{body}</office:text></office:body></office:document>
'''


W_NS = ('xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" '
        'xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" '
        'xmlns:wps="http://schemas.microsoft.com/office/word/2010/wordprocessingShape" '
        'xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing" '
        'xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" '
        'xmlns:v="urn:schemas-microsoft-com:vml" mc:Ignorable=""')


def docx(body, path):
    with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
        z.writestr('[Content_Types].xml',
                   '<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
                   '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
                   '<Default Extension="xml" ContentType="application/xml"/>'
                   '<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>')
        z.writestr('_rels/.rels',
                   '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                   '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/></Relationships>')
        z.writestr('word/document.xml',
                   f'<?xml version="1.0" encoding="UTF-8"?><w:document {W_NS}><w:body>{body}</w:body></w:document>')


def p(text, style=''):
    attr = f' text:style-name="{style}"' if style else ''
    return f'<text:p{attr}>{text}</text:p>'


def wp(runs, ppr=''):
    props = f'<w:pPr>{ppr}</w:pPr>' if ppr else ''
    return f'<w:p>{props}{runs}</w:p>'


def wr(text):
    return f'<w:r><w:t xml:space="preserve">{text}</w:t></w:r>'


PAGE_LAYOUT = '<style:page-layout style:name="pm1"><style:page-layout-properties fo:page-width="21cm" fo:page-height="29.7cm"/></style:page-layout>'
CHANGE_INFO = '<office:change-info><dc:creator>Ann Editor</dc:creator><dc:date>2026-01-02T10:00:00</dc:date></office:change-info>'
PICTURE = base64.b64encode(png_1x1()).decode()

# One feature per document; every paragraph carries enough words that a fault shows in a word.
SOURCES = {
    'tables': fodt(
        p('Prices in the spring catalogue.') +
        '<table:table table:name="Prices"><table:table-column table:number-columns-repeated="2"/>'
        '<table:table-row><table:table-cell><text:p>Green apples</text:p></table:table-cell>'
        '<table:table-cell><text:p>two dollars</text:p></table:table-cell></table:table-row>'
        '<table:table-row><table:table-cell><text:p>Ripe pears</text:p><text:p>in boxes</text:p></table:table-cell>'
        '<table:table-cell><text:p>three dollars</text:p></table:table-cell></table:table-row></table:table>' +
        p('Prices include the sales tax.')),
    'frames': fodt(
        p('The anchor paragraph holds <draw:frame draw:name="Frame1" text:anchor-type="paragraph" svg:width="4cm">'
          '<draw:text-box><text:p>Words inside the frame.</text:p></draw:text-box></draw:frame>a frame in its middle.') +
        p('A character frame <draw:frame draw:name="Frame2" text:anchor-type="as-char" svg:width="3cm">'
          '<draw:text-box><text:p>Inline frame text.</text:p></draw:text-box></draw:frame> sits inside this line.') +
        p('The last paragraph follows the frames.')),
    'pictures': fodt(
        p('A picture <draw:frame draw:name="Chart" text:anchor-type="as-char" svg:width="1cm" svg:height="1cm">'
          f'<draw:image><office:binary-data>{PICTURE}</office:binary-data></draw:image>'
          '<svg:title>Sales chart title</svg:title><svg:desc>A description of the yearly sales chart</svg:desc>'
          '</draw:frame> sits between these words.') +
        p('<draw:frame draw:name="Logo" text:anchor-type="paragraph" svg:width="1cm" svg:height="1cm">'
          f'<draw:image><office:binary-data>{PICTURE}</office:binary-data></draw:image>'
          '<svg:title>Logo title</svg:title><svg:desc>The company logo described</svg:desc></draw:frame>'
          'A paragraph with an anchored picture.')),
    'tracked-changes': fodt(
        '<text:tracked-changes>'
        f'<text:changed-region text:id="ct1"><text:deletion>{CHANGE_INFO}<text:p>removed words</text:p></text:deletion></text:changed-region>'
        f'<text:changed-region text:id="ct2"><text:insertion>{CHANGE_INFO}</text:insertion></text:changed-region>'
        f'<text:changed-region text:id="ct3"><text:deletion>{CHANGE_INFO}<text:p>An entire deleted paragraph.</text:p><text:p/></text:deletion></text:changed-region>'
        '</text:tracked-changes>' +
        p('The editor kept these <text:change text:change-id="ct1"/>words and '
          '<text:change-start text:change-id="ct2"/>added new ones<text:change-end text:change-id="ct2"/> here.') +
        '<text:p><text:change text:change-id="ct3"/>The final paragraph stays.</text:p>'),
    'fields': fodt(
        p('Page <text:page-number text:select-page="current">1</text:page-number> of '
          '<text:page-count>1</text:page-count> pages.') +
        p('Dated <text:date text:fixed="true" text:date-value="2026-03-04">March 4, 2026</text:date> by '
          '<text:author-name text:fixed="true">Ann Writer</text:author-name>.') +
        p('Visit <text:a xlink:type="simple" xlink:href="https://example.com/">our web site</text:a> today.')),
    'tab-stops': fodt(
        p('Name<text:tab/>Value<text:tab/>Note', 'P1') + p('Apples<text:tab/>ten<text:tab/>fresh', 'P2') + p('Plain paragraph without stops.'),
        styles='<style:style style:name="Tabbed" style:family="paragraph"><style:paragraph-properties><style:tab-stops>'
               '<style:tab-stop style:position="2cm"/><style:tab-stop style:position="5cm"/></style:tab-stops>'
               '</style:paragraph-properties></style:style>',
        automatic='<style:style style:name="P1" style:family="paragraph" style:parent-style-name="Tabbed">'
                  '<style:paragraph-properties><style:tab-stops><style:tab-stop style:position="3cm" style:type="right"/>'
                  '<style:tab-stop style:position="8cm" style:type="center" style:leader-style="dotted" style:leader-text="."/>'
                  '</style:tab-stops></style:paragraph-properties></style:style>'
                  '<style:style style:name="P2" style:family="paragraph" style:parent-style-name="Tabbed">'
                  '<style:paragraph-properties><style:tab-stops><style:tab-stop style:position="6cm"/></style:tab-stops>'
                  '</style:paragraph-properties></style:style>' + PAGE_LAYOUT),
    'symbols': fodt(
        p('Quotes \u201cdouble\u201d and \u2018single\u2019, an em dash \u2014 and an en dash \u2013 here.') +
        p('Non\u2011breaking hyphen, soft\u00adhyphen, no\u00a0break space, euro \u20ac5 and caf\u00e9 na\u00efve.') +
        p('Symbol font <text:span text:style-name="T1">\uf061\uf062</text:span> letters and a line<text:line-break/>break.'),
        automatic='<style:style style:name="T1" style:family="text"><style:text-properties style:font-name="Symbol"/></style:style>'),
    'footnotes': fodt(
        p('A claim<text:note text:id="n1" text:note-class="footnote"><text:note-citation>1</text:note-citation>'
          '<text:note-body><text:p>Footnote words.</text:p></text:note-body></text:note> with a footnote.') +
        p('Another claim<text:note text:id="n2" text:note-class="endnote"><text:note-citation>i</text:note-citation>'
          '<text:note-body><text:p>Endnote words.</text:p></text:note-body></text:note> with an endnote.')),
    'headers-footers': fodt(
        p('Body text of the page.') + p('A second body paragraph.'),
        automatic=PAGE_LAYOUT,
        master='<style:master-page style:name="Standard" style:page-layout-name="pm1">'
               '<style:header><text:p>Running header words</text:p></style:header>'
               '<style:footer><text:p>Running footer words</text:p></style:footer></style:master-page>'),
    'lists': fodt(
        p('Shopping list follows.') +
        '<text:list text:style-name="L1"><text:list-item><text:p>Bread and butter</text:p>'
        '<text:list><text:list-item><text:p>Nested cheese item</text:p></text:list-item></text:list></text:list-item>'
        '<text:list-item><text:p>Fresh milk</text:p></text:list-item></text:list>'
        '<text:list text:style-name="L2"><text:list-item><text:p>Numbered first step</text:p></text:list-item>'
        '<text:list-item><text:p>Numbered second step</text:p></text:list-item></text:list>' +
        p('End of the lists.'),
        automatic='<text:list-style style:name="L1"><text:list-level-style-bullet text:level="1" text:bullet-char="\u2022"/>'
                  '<text:list-level-style-bullet text:level="2" text:bullet-char="\u25e6"/></text:list-style>'
                  '<text:list-style style:name="L2"><text:list-level-style-number text:level="1" style:num-suffix="." style:num-format="1"/></text:list-style>'),
}

# What only a .docx source can say: a text box in its modern and fallback forms, and moved text.
DOCX_SOURCES = {
    'text-boxes':
        wp(wr('The anchor paragraph ') +
           '<w:r><mc:AlternateContent><mc:Choice Requires="wps"><w:drawing><wp:anchor behindDoc="0" distT="0" distB="0" distL="0" '
           'distR="0" simplePos="0" locked="0" layoutInCell="1" allowOverlap="1" relativeHeight="2"><wp:simplePos x="0" y="0"/>'
           '<wp:positionH relativeFrom="column"><wp:posOffset>0</wp:posOffset></wp:positionH><wp:positionV relativeFrom="paragraph">'
           '<wp:posOffset>0</wp:posOffset></wp:positionV><wp:extent cx="1800000" cy="500000"/><wp:wrapSquare wrapText="bothSides"/>'
           '<wp:docPr id="1" name="Text Box 1"/><a:graphic><a:graphicData uri="http://schemas.microsoft.com/office/word/2010/wordprocessingShape">'
           '<wps:wsp><wps:cNvSpPr txBox="1"/><wps:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="1800000" cy="500000"/></a:xfrm>'
           '<a:prstGeom prst="rect"/></wps:spPr><wps:txbx><w:txbxContent>' + wp(wr('Boxed words here.')) +
           '</w:txbxContent></wps:txbx><wps:bodyPr/></wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing></mc:Choice>'
           '<mc:Fallback><w:pict><v:rect style="position:absolute;width:140pt;height:40pt"><v:textbox><w:txbxContent>' +
           wp(wr('Boxed words here.')) + '</w:txbxContent></v:textbox></v:rect></w:pict></mc:Fallback></mc:AlternateContent></w:r>' +
           wr('has a text box.')) +
        wp(wr('The paragraph after the box.')),
    'table-changes':
        wp(wr('The table lost a row and gained one.')) +
        '<w:tbl><w:tblPr><w:tblW w:w="5000" w:type="pct"/></w:tblPr><w:tblGrid><w:gridCol w:w="4000"/><w:gridCol w:w="4000"/></w:tblGrid>'
        '<w:tr><w:tc>' + wp(wr('Kept first cell')) + '</w:tc><w:tc>' + wp(wr('kept second cell')) + '</w:tc></w:tr>'
        '<w:tr><w:trPr><w:del w:id="1" w:author="Ann" w:date="2026-01-02T10:00:00Z"/></w:trPr>'
        '<w:tc><w:p><w:del w:id="2" w:author="Ann" w:date="2026-01-02T10:00:00Z"><w:r><w:delText>Deleted row words</w:delText></w:r></w:del></w:p></w:tc>'
        '<w:tc><w:p><w:del w:id="3" w:author="Ann" w:date="2026-01-02T10:00:00Z"><w:r><w:delText>more deleted words</w:delText></w:r></w:del></w:p></w:tc></w:tr>'
        '<w:tr><w:trPr><w:ins w:id="4" w:author="Ann" w:date="2026-01-02T10:00:00Z"/></w:trPr>'
        '<w:tc><w:p><w:ins w:id="5" w:author="Ann" w:date="2026-01-02T10:00:00Z">' + wr('Inserted row words') + '</w:ins></w:p></w:tc>'
        '<w:tc><w:p><w:ins w:id="6" w:author="Ann" w:date="2026-01-02T10:00:00Z">' + wr('more inserted words') + '</w:ins></w:p></w:tc></w:tr>'
        '</w:tbl>' + wp(wr('After the table.')),
    'moves':
        wp(wr('Opening paragraph stays put.')) +
        '<w:moveFromRangeStart w:id="1" w:author="Ann" w:date="2026-01-02T10:00:00Z" w:name="move1"/>'
        '<w:p><w:pPr><w:rPr><w:moveFrom w:id="5" w:author="Ann" w:date="2026-01-02T10:00:00Z"/></w:rPr></w:pPr>'
        '<w:moveFrom w:id="2" w:author="Ann" w:date="2026-01-02T10:00:00Z">' + wr('This sentence moves down.') +
        '</w:moveFrom></w:p><w:moveFromRangeEnd w:id="1"/>' +
        wp(wr('Middle paragraph text.')) +
        '<w:moveToRangeStart w:id="3" w:author="Ann" w:date="2026-01-02T10:00:00Z" w:name="move1"/>'
        '<w:p><w:pPr><w:rPr><w:moveTo w:id="6" w:author="Ann" w:date="2026-01-02T10:00:00Z"/></w:rPr></w:pPr>'
        '<w:moveTo w:id="4" w:author="Ann" w:date="2026-01-02T10:00:00Z">' + wr('This sentence moves down.') +
        '</w:moveTo></w:p><w:moveToRangeEnd w:id="3"/>' +
        wp(wr('Closing paragraph words.')),
}


class Writer:
    """One headless word processor, driven through its UNO bridge."""

    def __init__(self, work):
        import uno
        self.uno = uno
        pipe = 'corvelle-corpus-%d' % os.getpid()
        profile = '-env:UserInstallation=file://' + os.path.join(work, 'profile')
        # A fresh profile restarts the program once; let that happen before connecting.
        subprocess.run(['soffice', '--headless', '--terminate_after_init', profile],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        self.process = subprocess.Popen(
            ['soffice', '--headless', '--invisible', '--norestore', '--accept=pipe,name=%s;urp;' % pipe,
             profile],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        resolver = uno.getComponentContext().ServiceManager.createInstanceWithContext(
            'com.sun.star.bridge.UnoUrlResolver', uno.getComponentContext())
        for _ in range(120):
            try:
                context = resolver.resolve('uno:pipe,name=%s;urp;StarOffice.ComponentContext' % pipe)
                break
            except Exception:
                time.sleep(0.5)
        else:
            sys.exit('make-corpus: the word processor did not start')
        self.desktop = context.ServiceManager.createInstanceWithContext('com.sun.star.frame.Desktop', context)
        self.dispatcher = context.ServiceManager.createInstanceWithContext('com.sun.star.frame.DispatchHelper', context)

    def props(self, **values):
        from com.sun.star.beans import PropertyValue
        out = []
        for k, v in values.items():
            pv = PropertyValue()
            pv.Name, pv.Value = k, v
            out.append(pv)
        return tuple(out)

    def convert(self, source, target, filter_name, options='', accept_changes=False):
        doc = self.desktop.loadComponentFromURL(self.uno.systemPathToFileUrl(source), '_blank', 0, self.props(Hidden=True))
        try:
            if accept_changes:
                self.dispatcher.executeDispatch(doc.CurrentController.Frame, '.uno:AcceptAllTrackedChanges', '', 0, ())
            doc.storeToURL(self.uno.systemPathToFileUrl(target), self.props(FilterName=filter_name, FilterOptions=options))
        finally:
            doc.close(True)

    def quit(self):
        try:
            self.desktop.terminate()
        except Exception:
            pass
        self.process.wait(timeout=60)


def main():
    if not shutil.which('soffice'):
        sys.exit('make-corpus: soffice (LibreOffice Writer) is not installed')
    with tempfile.TemporaryDirectory() as work:
        sources = {}
        for name, xml in SOURCES.items():
            sources[name] = os.path.join(work, name + '.fodt')
            with open(sources[name], 'w', encoding='utf-8') as f:
                f.write(xml)
        for name, body in DOCX_SOURCES.items():
            sources[name] = os.path.join(work, 'source-' + name + '.docx')
            docx(body, sources[name])
        only = set(sys.argv[1:])
        unknown = only - set(sources)
        if unknown:
            sys.exit('make-corpus: no such feature: ' + ', '.join(sorted(unknown)))
        writer = Writer(work)
        try:
            for name, source in sorted(sources.items()):
                if only and name not in only:
                    continue
                for ext, filter_name in (('docx', 'MS Word 2007 XML'), ('odt', 'writer8')):
                    document = os.path.join(HERE, name + '.' + ext)
                    writer.convert(source, document, filter_name)
                    exported = os.path.join(work, name + '.' + ext + '.txt')
                    writer.convert(document, exported, 'Text (encoded)', 'UTF8', accept_changes=True)
                    with open(exported, 'rb') as t:
                        text = t.read()
                    if text.startswith(b'\xef\xbb\xbf'):
                        text = text[3:]
                    with open(document + '.txt', 'wb') as t:
                        t.write(text)
                    print('wrote', name + '.' + ext, 'and its text')
        finally:
            writer.quit()


if __name__ == '__main__':
    main()
