// SPDX-License-Identifier: GPL-3.0-or-later
// Texts from files, names and arguments as the widgets get them: a label shown plain, a
// tooltip escaped into rich text, a Library snippet marked up. Rendered rich text never
// makes Qt load a resource (an <img src=PATH> would have Qt open PATH itself) and holds
// no image; a plain label shows the text as it is.
#include <QApplication>
#include <QLabel>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "library/result_text.h"
#include "platform/qt/plain_text.h"

namespace {

using namespace quillet;

// A document that fails the run when asked for a resource: the text laid out named one.
class TrapDocument : public QTextDocument {
  protected:
    QVariant loadResource(int, const QUrl&) override { std::abort(); }
};

// One document for all inputs: making one per input cost more than laying it out.
void RenderedSafely(const QString& html) {
    static TrapDocument* trap = new TrapDocument;
    TrapDocument& doc = *trap;
    doc.setHtml(html);
    doc.setTextWidth(300);
    (void)doc.size();  // laid out, as a tooltip or a list row is drawn
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isImageFormat()) std::abort();
        }
    }
}

QApplication& App() {
    static int argc = 1;
    static char name[] = "fuzz_widgets";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    App();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const QString text = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));

    // One label for all inputs, as a window keeps its labels while their texts change.
    static QLabel* shown = [] {
        auto* l = new QLabel;
        ShowPlain(l);
        return l;
    }();
    QLabel& label = *shown;
    label.setText(text);
    (void)label.sizeHint();
    if (label.text() != text || label.textFormat() != Qt::PlainText) std::abort();

    RenderedSafely(PlainToolTip(text));

    // A snippet with hits placed by the input's first bytes, as the Library lists it.
    SearchHit h;
    h.snippet = bytes;
    h.manual = bytes.substr(0, size / 2);
    h.node = bytes.substr(size / 2);
    for (size_t i = 0; i + 1 < size && i < 8; i += 2) {
        uint32_t s = data[i] % (size + 1), e = data[i + 1] % (size + 1);
        if (s > e) std::swap(s, e);
        if (h.ranges.empty() || s >= h.ranges.back().second) h.ranges.emplace_back(s, e);
    }
    RenderedSafely(QString::fromStdString(SnippetMarkup(h)));
    label.setText(QString::fromStdString(ResultTitle(h)));
    return 0;
}
