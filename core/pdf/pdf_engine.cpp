#include "core/pdf/pdf_engine.h"
#include "core/pdf/pdf_worker.h"
#include "core/pdf/page_lines.h"

#include "core/documents/doc_import.h"
#include "core/errors.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>

extern "C" {
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
}

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

namespace qelt {

namespace {

// ---- engine context and worker ------------------------------------------------

void quiet(void *, const char *) {}

// One engine context per thread that runs jobs: in the program that is only the
// engine's worker. Dropped when its thread ends.
struct ThreadContext {
    // Stays null when the engine could not allocate a context; `context()` checks this on each
    // call.
    fz_context *ctx = nullptr;
    ThreadContext()
    {
        // No lock functions are passed, so the context, and whatever is made with it, must stay on
        // the thread that created it.
        ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
        if (ctx) {
            // Without these callbacks the engine prints its warnings and errors to stderr;
            // failures still reach the caller through fz_try.
            fz_set_warning_callback(ctx, quiet, nullptr);
            fz_set_error_callback(ctx, quiet, nullptr);
        }
    }
    ~ThreadContext() { fz_drop_context(ctx); }
};

// The context is created on a thread's first call and reused by its later jobs. If creation
// failed, the thread keeps the null context and each further call throws again, without another
// attempt.
fz_context *context()
{
    thread_local ThreadContext local;
    if (!local.ctx)
        throw StateError(QStringLiteral("The PDF engine could not start"));
    return local.ctx;
}

// The job runs after this call has returned, on another thread, so it must own what it uses: the
// callers below move their byte arrays into the lambda and capture nothing by reference.
template<typename T, typename Job>
QCoro::Task<T> run(Job job)
{
    return runOnPool<T>(pdfEnginePool(), std::move(job));
}

// ---- MuPDF calls as C++ -----------------------------------------------------------

// A MuPDF failure: its error code (fz_caught) and message.
struct EngineFailure {
    // The value of fz_caught, or `kPdfPasswordError` when `Document::open` raises the failure
    // itself.
    int code;
};

// Runs one MuPDF call and turns its error into EngineFailure. The callable must hold
// nothing that needs destroying: the engine leaves it by longjmp.
template<typename F>
auto mu(fz_context *ctx, F &&f) -> decltype(f())
{
    using R = decltype(f());
    // A void call has no result to store, so it needs a branch of its own. In both branches the
    // throw stands in the fz_catch block, where the engine has already popped its try frame; a C++
    // exception thrown inside fz_try would skip that pop and leave the context's error stack
    // wrong.
    if constexpr (std::is_void_v<R>) {
        fz_try(ctx) { f(); }
        fz_catch(ctx) { throw EngineFailure{fz_caught(ctx)}; }
    } else {
        R result{};
        fz_try(ctx) { result = f(); }
        fz_catch(ctx) { throw EngineFailure{fz_caught(ctx)}; }
        return result;
    }
}

// Runs MuPDF calls and turns their failure into the given error.
template<typename Error, typename F>
auto step(fz_context *ctx, const QString &text, F &&f) -> decltype(f())
{
    // The engine's code is dropped here and only `text` reaches the caller. Callables passed in
    // must not throw C++ exceptions themselves, which is why helpers such as `countPages` and
    // `requirePage` are called outside a step.
    try {
        return mu(ctx, std::forward<F>(f));
    } catch (const EngineFailure &) {
        throw Error(text);
    }
}

// A page tree that loops back on itself or nests deeper than any real document sends
// the engine's page walks round for ever: such a PDF is refused before any page is
// touched. A node met twice (a loop, or a node shared by two parents) counts as broken,
// and so does a node whose /Parent chain does not end within the depth (inserting a page
// walks up that chain to count it).
void requireSoundPageTree(fz_context *ctx, pdf_document *doc)
{
    constexpr int kMaxDepth = 64;
    const auto broken = [] {
        return FormatError(QStringLiteral("The PDF's page tree is broken: it loops or nests too deeply"));
    };
    const auto parentsEnd = [&](pdf_obj *node) {
        for (int steps = 0; steps <= kMaxDepth; ++steps) {
            node = mu(ctx, [&] { return pdf_dict_get(ctx, node, PDF_NAME(Parent)); });
            if (!node)
                return true;
        }
        return false;
    };
    pdf_obj *pages = mu(ctx, [&] {
        return pdf_dict_get(ctx, pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Root)), PDF_NAME(Pages));
    });
    std::vector<std::pair<pdf_obj *, int>> todo{{pages, 0}};
    std::unordered_set<int> seen;
    while (!todo.empty()) {
        pdf_obj *node = todo.back().first;
        const int depth = todo.back().second;
        todo.pop_back();
        const int number = mu(ctx, [&] { return pdf_to_num(ctx, node); });
        if (depth > kMaxDepth || (number > 0 && !seen.insert(number).second) || !parentsEnd(node))
            throw broken();
        pdf_obj *kids = mu(ctx, [&] { return pdf_dict_get(ctx, node, PDF_NAME(Kids)); });
        const int count = mu(ctx, [&] { return pdf_array_len(ctx, kids); });
        for (int i = 0; i < count; ++i)
            todo.emplace_back(mu(ctx, [&] { return pdf_array_get(ctx, kids, i); }), depth + 1);
    }
}

// A PDF whose cross-reference table had to be rebuilt is damaged: reading it is fine, but
// the engine's edits of such a document can go round for ever (a page added to a tree
// whose repaired nodes point back at themselves). Stamps are added only to sound files.
void requireUnrepaired(fz_context *ctx, pdf_document *doc)
{
    mu(ctx, [&] { return pdf_count_pages(ctx, doc); });
    if (mu(ctx, [&] { return pdf_was_repaired(ctx, doc); }))
        throw FormatError(QStringLiteral("This PDF is damaged (its index had to be rebuilt), so the stamp cannot be "
                                         "added to it. Save it again from the program that made it."));
}

// An open document with the buffer it reads from; closed and freed when dropped.
class Document {
public:
    // Starts out empty. Call either `open` or `create`, and only once, since both overwrite the
    // pointers without dropping earlier ones.
    explicit Document(fz_context *ctx) : m_ctx(ctx) {}
    Document(const Document &) = delete;
    Document &operator=(const Document &) = delete;
    ~Document()
    {
        // The document goes first because it still reads from the buffer. Both drop calls accept
        // null, so a `Document` whose opening failed halfway is also cleaned up here.
        pdf_drop_document(m_ctx, m_doc);
        fz_drop_buffer(m_ctx, m_buffer);
    }

    // Loads the document from a copy of the bytes, with no password.
    void open(const QByteArray &bytes)
    {
        fz_context *ctx = m_ctx;
        try {
            m_buffer = mu(ctx, [&] {
                return fz_new_buffer_from_copied_data(ctx, reinterpret_cast<const unsigned char *>(bytes.constData()),
                                                      size_t(bytes.size()));
            });
            fz_buffer *buffer = m_buffer;
            fz_stream *stream = mu(ctx, [&] { return fz_open_buffer(ctx, buffer); });
            try {
                m_doc = mu(ctx, [&] { return pdf_open_document_with_stream(ctx, stream); });
            } catch (...) {
                fz_drop_stream(ctx, stream);
                throw;
            }
            fz_drop_stream(ctx, stream);
            pdf_document *doc = m_doc;
            if (mu(ctx, [&] { return pdf_needs_password(ctx, doc); })
                && !mu(ctx, [&] { return pdf_authenticate_password(ctx, doc, ""); }))
                throw EngineFailure{kPdfPasswordError};
            requireSoundPageTree(ctx, doc);
        } catch (const EngineFailure &failure) {
            throw FormatError(QStringLiteral("The PDF engine could not open the PDF (error %1)").arg(failure.code));
        }
    }

    void create()
    {
        fz_context *ctx = m_ctx;
        m_doc = step<StateError>(ctx, QStringLiteral("The PDF engine could not start"),
                                 [&] { return pdf_create_document(ctx); });
    }

    pdf_document *get() const { return m_doc; }
    fz_document *asFz() const { return &m_doc->super; }

private:
    fz_context *m_ctx;
    fz_buffer *m_buffer = nullptr;
    pdf_document *m_doc = nullptr;
};

// Owned engine objects of other kinds, dropped with the scope.
template<typename T, void (*Drop)(fz_context *, T *)>
class Held {
public:
    // Takes over the caller's reference. When the `step` that makes the object throws, no `Held`
    // exists yet and there is nothing to drop. Owners in one scope are dropped in reverse order,
    // so declare an object after the ones it depends on.
    Held(fz_context *ctx, T *p = nullptr) : m_ctx(ctx), m_p(p) {}
    Held(const Held &) = delete;
    Held &operator=(const Held &) = delete;
    ~Held() { Drop(m_ctx, m_p); }
    T *get() const { return m_p; }

private:
    fz_context *m_ctx;
    T *m_p;
};

using HeldObj = Held<pdf_obj, pdf_drop_obj>;
using HeldBuffer = Held<fz_buffer, fz_drop_buffer>;
using HeldPage = Held<fz_page, fz_drop_page>;
using HeldPixmap = Held<fz_pixmap, fz_drop_pixmap>;
using HeldText = Held<fz_stext_page, fz_drop_stext_page>;
using HeldOutput = Held<fz_output, fz_drop_output>;
using HeldDevice = Held<fz_device, fz_drop_device>;
using HeldGraft = Held<pdf_graft_map, pdf_drop_graft_map>;

// The engine returns a pointer into the buffer's own storage; the QByteArray constructor copies
// from it, so the result stays valid after the buffer is dropped.
QByteArray toBytes(fz_context *ctx, fz_buffer *buffer)
{
    unsigned char *data = nullptr;
    size_t size = fz_buffer_storage(ctx, buffer, &data);
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

const QString kSaveFailed = QStringLiteral("The PDF engine could not save the PDF");

// A complete, self-contained file.
QByteArray saveFull(fz_context *ctx, pdf_document *doc)
{
    // 8192 is only the initial capacity; the buffer grows as the output writes to it.
    HeldBuffer buffer(ctx, step<StateError>(ctx, kSaveFailed, [&] { return fz_new_buffer(ctx, 8192); }));
    fz_buffer *raw = buffer.get();
    HeldOutput out(ctx, step<StateError>(ctx, kSaveFailed, [&] { return fz_new_output_with_buffer(ctx, raw); }));
    fz_output *output = out.get();
    step<StateError>(ctx, kSaveFailed, [&] {
        pdf_write_options opts = pdf_default_write_options;
        // Compresses the streams, and with garbage level 1 leaves out objects that nothing refers
        // to.
        opts.do_compress = 1;
        opts.do_garbage = 1;
        pdf_write_document(ctx, doc, output, &opts);
        // Closing finishes the output, so it has to happen before the buffer's bytes are read.
        fz_close_output(ctx, output);
    });
    return toBytes(ctx, raw);
}

// The original bytes unchanged, followed by the changed and added objects. The engine
// appends an update only to a file that holds the original, so the save goes through a
// file in a private temporary folder (0700, the user's alone) that goes with this scope,
// also on failure.
QByteArray saveIncremental(fz_context *ctx, pdf_document *doc, const QByteArray &original)
{
    QTemporaryDir dir;
    constexpr auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    if (!dir.isValid() || (QFile::permissions(dir.path()) & others))
        throw StateError(kSaveFailed);
    const QString path = dir.filePath(QStringLiteral("stamped.pdf"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
            || file.write(original) != original.size())
            throw StateError(kSaveFailed);
    }
    const QByteArray nativePath = QFile::encodeName(path);
    step<StateError>(ctx, kSaveFailed, [&] {
        pdf_write_options opts = pdf_default_write_options;
        opts.do_incremental = 1;
        // The added streams (the stamp's drawing, the page's new content) are written
        // compressed; the original's objects are not rewritten.
        opts.do_compress = 1;
        pdf_save_document(ctx, doc, nativePath.constData(), &opts);
    });
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw StateError(kSaveFailed);
    QByteArray saved = file.readAll();
    if (!saved.startsWith(original))
        throw StateError(kSaveFailed);
    return saved;
}

// A page tree that cannot be counted gives the same FormatError text as a file that cannot be
// opened, so callers need not tell the two apart.
int countPages(fz_context *ctx, pdf_document *doc)
{
    try {
        return mu(ctx, [&] { return pdf_count_pages(ctx, doc); });
    } catch (const EngineFailure &failure) {
        throw FormatError(QStringLiteral("The PDF engine could not open the PDF (error %1)").arg(failure.code));
    }
}

// Indexes start at 0 and the message counts from 1: index 3 in a three-page file reports "no page
// 4". Negative indexes are refused too.
void requirePage(fz_context *ctx, pdf_document *doc, int index)
{
    if (index < 0 || index >= countPages(ctx, doc))
        throw RangeError(QStringLiteral("the PDF has no page %1").arg(index + 1));
}

// Accepts only an array of exactly four numbers and leaves `rect` untouched otherwise, which lets
// the caller try another box next.
bool readBox(fz_context *ctx, pdf_obj *array, fz_rect *rect)
{
    if (!pdf_is_array(ctx, array) || pdf_array_len(ctx, array) != 4)
        return false;
    for (int i = 0; i < 4; ++i)
        if (!pdf_is_number(ctx, pdf_array_get(ctx, array, i)))
            return false;
    *rect = pdf_to_rect(ctx, array);
    return true;
}

// Quarter turns clockwise, from any multiple of 90 degrees.
int quarterTurns(int degrees)
{
    // The remainder of a negative number is negative in C++, hence the added 360: -90 gives -90,
    // then 270, then 3 turns. 450 gives 90 and so 1 turn.
    return ((degrees % 360 + 360) % 360) / 90;
}

// The page check comes before the step because it throws C++ errors of its own. Width and height
// describe the box before rotation; whoever needs the displayed size swaps them for an odd
// `rotation`.
PdfPageBox readPageBox(fz_context *ctx, pdf_document *doc, int index)
{
    requirePage(ctx, doc, index);
    return step<StateError>(ctx, QStringLiteral("The PDF engine could not open the page"), [&] {
        PdfPageBox result;
        pdf_obj *page = pdf_lookup_page_obj(ctx, doc, index);
        fz_rect rect;
        // The crop box wins, and the media box is read only when the crop box is missing or
        // malformed. Both, like the rotation, may be set on a parent node of the page tree, so the
        // lookups include inherited values.
        bool found = readBox(ctx, pdf_dict_get_inheritable(ctx, page, PDF_NAME(CropBox)), &rect)
            || readBox(ctx, pdf_dict_get_inheritable(ctx, page, PDF_NAME(MediaBox)), &rect);
        // A missing Rotate entry reads as 0, which means no turn.
        result.rotation = quarterTurns(pdf_to_int(ctx, pdf_dict_get_inheritable(ctx, page, PDF_NAME(Rotate))));
        if (found) {
            // The smaller coordinate is taken on each axis, so the corner order does not matter:
            // corners (612, 792) and (0, 0) give left 0, bottom 0, width 612 and height 792.
            result.left = std::min(rect.x0, rect.x1);
            result.bottom = std::min(rect.y0, rect.y1);
            result.width = std::fabs(rect.x1 - rect.x0);
            result.height = std::fabs(rect.y1 - rect.y0);
        } else {
            // With neither box usable, the size comes from the engine's bounds of the loaded page,
            // while left and bottom keep their 0.
            pdf_page *loaded = pdf_load_page(ctx, doc, index);
            fz_rect bounds = fz_empty_rect;
            fz_try(ctx) { bounds = pdf_bound_page(ctx, loaded); }
            // Drops the page whether or not measuring it failed; the rethrow then passes the error
            // on to the enclosing step.
            fz_always(ctx) { fz_drop_page(ctx, &loaded->super); }
            fz_catch(ctx) { fz_rethrow(ctx); }
            result.width = bounds.x1 - bounds.x0;
            result.height = bounds.y1 - bounds.y0;
        }
        return result;
    });
}

// All content streams of a page, one after the other.
void appendContents(fz_context *ctx, fz_buffer *into, pdf_obj *contents)
{
    // Contents may be one stream or an array of streams; the recursion handles each array element
    // like a single stream. A page without contents appends nothing and so gives an empty form.
    if (pdf_is_array(ctx, contents)) {
        int n = pdf_array_len(ctx, contents);
        for (int i = 0; i < n; ++i)
            appendContents(ctx, into, pdf_array_get(ctx, contents, i));
    } else if (pdf_is_stream(ctx, contents)) {
        fz_buffer *part = pdf_load_stream(ctx, contents);
        fz_append_buffer(ctx, into, part);
        fz_drop_buffer(ctx, part);
        // Keeps the last token of one stream apart from the first of the next: "0 0 1" followed by
        // "rg" would otherwise run together as "1rg".
        fz_append_byte(ctx, into, '\n');
    }
}

// A form object in `doc` drawing page 0 of `src` as it is, in its own coordinates.
pdf_obj *pageAsForm(fz_context *ctx, pdf_document *doc, pdf_document *src, pdf_graft_map *map, fz_buffer *contents)
{
    // Runs inside the caller's step, so it reports errors with fz_throw and keeps no C++ objects
    // that need destroying. `contents` belongs to the caller and must be empty on entry, because
    // the streams are appended to it.
    pdf_obj *page = pdf_lookup_page_obj(ctx, src, 0);
    fz_rect bbox;
    if (!readBox(ctx, pdf_dict_get_inheritable(ctx, page, PDF_NAME(MediaBox)), &bbox))
        fz_throw(ctx, FZ_ERROR_GENERIC, "stamp page without a media box");
    appendContents(ctx, contents, pdf_dict_get(ctx, page, PDF_NAME(Contents)));
    // Copies the resources, with the fonts and images they refer to, into `doc`. The map remembers
    // what has been copied, so an object reached twice is copied once.
    pdf_obj *resources = pdf_graft_mapped_object(ctx, map, pdf_dict_get_inheritable(ctx, page, PDF_NAME(Resources)));
    // The identity matrix leaves the form in the stamp page's coordinates; placement and rotation
    // come later from the `cm` operator that `overlay` writes. The form keeps its own reference to
    // the resources, so the local one is dropped next.
    pdf_obj *form = pdf_new_xobject(ctx, doc, bbox, fz_identity, resources, contents);
    pdf_drop_obj(ctx, resources);
    return form;
}

// The matrix that lays a drawing of the page as displayed (origin at its lower left,
// `quarter` turns already applied) onto the page's own coordinates, whose visible box
// has the size w × h and its lower left corner at (dx, dy).
fz_matrix displayedToPage(int quarter, double w, double h, double dx, double dy)
{
    // A point (x, y) maps to (a·x + c·y + e, b·x + d·y + f), and `w` and `h` are the sizes before
    // rotation. For a 612 × 792 page turned once, with dx = dy = 0, the matrix is (0, 1, -1, 0,
    // 612, 0): the displayed lower left (0, 0) lands on (612, 0), and the displayed lower right
    // (792, 0) on (612, 792).
    switch (quarter) {
    case 1: return fz_make_matrix(0, 1, -1, 0, float(dx + w), float(dy));
    case 2: return fz_make_matrix(-1, 0, 0, -1, float(dx + w), float(dy + h));
    case 3: return fz_make_matrix(0, -1, 1, 0, float(dx), float(dy + h));
    default: return fz_make_matrix(1, 0, 0, 1, float(dx), float(dy));
    }
}


// Walks a field tree for signature fields that hold a signature value.
int countSignedFields(fz_context *ctx, pdf_obj *fields, int depth)
{
    // The depth limit bounds the recursion in a deeply nested tree. A document without a form
    // passes a null object here, which is not an array and counts as 0.
    if (depth > 32 || !pdf_is_array(ctx, fields))
        return 0;
    int count = 0;
    int n = pdf_array_len(ctx, fields);
    for (int i = 0; i < n; ++i) {
        pdf_obj *field = pdf_array_get(ctx, fields, i);
        // pdf_mark_obj returns nonzero for an object already marked, so a field that appears among
        // its own descendants is skipped instead of being walked forever.
        if (!pdf_is_dict(ctx, field) || pdf_mark_obj(ctx, field))
            continue;
        fz_try(ctx)
        {
            pdf_obj *kids = pdf_dict_get(ctx, field, PDF_NAME(Kids));
            // A field with children is not counted itself; its children are. They may leave type
            // and value to their parent, so both lookups below also search upwards.
            if (pdf_is_array(ctx, kids))
                count += countSignedFields(ctx, kids, depth + 1);
            else if (pdf_name_eq(ctx, pdf_dict_get_inheritable(ctx, field, PDF_NAME(FT)), PDF_NAME(Sig))
                     && pdf_is_dict(ctx, pdf_dict_get_inheritable(ctx, field, PDF_NAME(V))))
                ++count;
        }
        // The mark must go on failure too, since a field left marked would be skipped by a later
        // walk of the same document.
        fz_always(ctx) { pdf_unmark_obj(ctx, field); }
        fz_catch(ctx) { fz_rethrow(ctx); }
    }
    return count;
}

// Permission of a DocMDP certification (1-3), 0 when the document is not certified.
int docMdpPermission(fz_context *ctx, pdf_document *doc)
{
    pdf_obj *signature = pdf_dict_getp(ctx, pdf_trailer(ctx, doc), "Root/Perms/DocMDP");
    if (!pdf_is_dict(ctx, signature))
        return 0;
    pdf_obj *references = pdf_dict_get(ctx, signature, PDF_NAME(Reference));
    // The length of a missing array is 0, so a certification without references passes over the
    // loop to the final return.
    int n = pdf_array_len(ctx, references);
    for (int i = 0; i < n; ++i) {
        pdf_obj *reference = pdf_array_get(ctx, references, i);
        if (!pdf_name_eq(ctx, pdf_dict_get(ctx, reference, PDF_NAME(TransformMethod)), PDF_NAME(DocMDP)))
            continue;
        pdf_obj *p = pdf_dict_get(ctx, pdf_dict_get(ctx, reference, PDF_NAME(TransformParams)), PDF_NAME(P));
        // The first DocMDP reference decides. Without an integer P the permission is 2, the
        // default in the PDF format; values out of range are clamped, so 0 becomes 1 and 7 becomes
        // 3.
        int permission = pdf_is_int(ctx, p) ? pdf_to_int(ctx, p) : 2;
        return std::clamp(permission, 1, 3);
    }
    return 2; // a certification without its parameters allows form filling
}

// The caller owns the returned page and must drop it; the jobs below do so through `HeldPage`. A
// bad index gives a RangeError, a page that fails to load a StateError.
fz_page *loadPage(fz_context *ctx, pdf_document *doc, int index)
{
    requirePage(ctx, doc, index);
    return step<StateError>(ctx, QStringLiteral("The PDF engine could not open the page"),
                            [&] { return fz_load_page(ctx, &doc->super, index); });
}

fz_stext_page *pageText(fz_context *ctx, fz_page *page)
{
    return step<StateError>(ctx, QStringLiteral("The PDF engine could not read the page's text"), [&] {
        // Zeroed options mean that no extraction flags are set. The returned text page belongs to
        // the caller.
        fz_stext_options options{};
        return fz_new_stext_page_from_page(ctx, page, &options);
    });
}

QString lineText(fz_stext_line *line)
{
    QString text;
    // The engine stores whole code points, while QString holds UTF-16, so a character above U+FFFF
    // adds two units to the text.
    for (fz_stext_char *ch = line->first_char; ch; ch = ch->next)
        text.append(QString::fromUcs4(reinterpret_cast<const char32_t *>(&ch->c), 1));
    return text;
}

// 0xA0 is the no-break space. `pageLines` uses this test to keep blanks at the ends of a line from
// widening its box.
bool isBlank(int c)
{
    return c == ' ' || c == '\t' || c == 0xA0 || c == '\n' || c == '\r';
}

// The trimmed, non-blank lines of a page's structured text, in the engine's order, with
// their boxes in pixels of a rendering at `scale`.
QList<OcrLine> textLines(fz_stext_page *text, double scale)
{
    // Character boxes of the structured text are in points of the page as displayed,
    // origin at its top left.
    const fz_rect bounds = text->mediabox;
    QList<OcrLine> lines;
    for (fz_stext_block *block = text->first_block; block; block = block->next) {
        if (block->type != FZ_STEXT_BLOCK_TEXT)
            continue;
        for (fz_stext_line *line = block->u.t.first_line; line; line = line->next) {
            const QString trimmed = lineText(line).trimmed();
            if (trimmed.isEmpty())
                continue;
            bool any = false;
            fz_rect box = fz_empty_rect;
            for (fz_stext_char *ch = line->first_char; ch; ch = ch->next) {
                if (isBlank(ch->c))
                    continue;
                box = any ? fz_union_rect(box, fz_rect_from_quad(ch->quad)) : fz_rect_from_quad(ch->quad);
                any = true;
            }
            if (!any)
                continue;
            lines.append(OcrLine{trimmed, (box.y0 - bounds.y0) * scale, (box.y1 - bounds.y0) * scale,
                                 (box.x0 - bounds.x0) * scale, (box.x1 - bounds.x0) * scale});
        }
    }
    return lines;
}

} // namespace

QThreadPool *pdfEnginePool()
{
    // Built on first use, which C++ makes safe from several threads at once, and never deleted, so
    // the pointer stays valid until the process ends.
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        // One thread means one engine context for all queued jobs and no two of them running at
        // once.
        p->setMaxThreadCount(1);
        p->setExpiryTimeout(-1); // the one worker stays, and its context with it
        return p;
    }();
    return pool;
}

bool isPdfBytes(const QByteArray &bytes)
{
    // The marker must stand at the very start; a file with other bytes before it is refused.
    // "%PDF" alone is too short, "%PDF-" passes.
    return bytes.size() > 4 && bytes.startsWith("%PDF");
}

namespace pdfjob {

struct Reader::Open {
    explicit Open(fz_context *ctx) : ctx(ctx), doc(ctx) {}
    fz_context *ctx;
    Document doc;
};

Reader::Reader(const QByteArray &pdf) : m_open(std::make_unique<Open>(context()))
{
    m_open->doc.open(pdf);
}

Reader::~Reader() = default;

int Reader::pageCount() const
{
    return countPages(m_open->ctx, m_open->doc.get());
}

PdfPageBox Reader::box(int index) const
{
    return readPageBox(m_open->ctx, m_open->doc.get(), index);
}

PdfPageBox box(const QByteArray &pdf, int index)
{
    return Reader(pdf).box(index);
}

int pageCount(const QByteArray &pdf)
{
    return Reader(pdf).pageCount();
}

QByteArray extract(const QByteArray &pdf, int index)
{
    fz_context *ctx = context();
    Document source(ctx);
    source.open(pdf);
    Document target(ctx);
    target.create();
    pdf_document *src = source.get();
    pdf_document *dst = target.get();
    const QString failed = QStringLiteral("The PDF engine could not copy page %1").arg(index + 1);
    // Checked here rather than with `requirePage`, so that a bad index gives the same StateError
    // as a failed copy: index 3 of a three-page file reports "could not copy page 4".
    if (index < 0 || index >= countPages(ctx, src))
        throw StateError(failed);
    // -1 inserts at the end, which in the new, empty document makes the copy its only page. There
    // are no original bytes to preserve, so the result is written in full.
    step<StateError>(ctx, failed, [&] { pdf_graft_page(ctx, dst, -1, src, index); });
    return saveFull(ctx, dst);
}

QByteArray append(const QByteArray &original, const QByteArray &stamp)
{
    fz_context *ctx = context();
    Document target(ctx);
    target.open(original);
    Document source(ctx);
    source.open(stamp);
    pdf_document *dst = target.get();
    pdf_document *src = source.get();
    const QString failed = QStringLiteral("The PDF engine could not add the stamp page");
    if (countPages(ctx, src) < 1)
        throw StateError(failed);
    requireUnrepaired(ctx, dst);
    step<StateError>(ctx, failed, [&] { pdf_graft_page(ctx, dst, -1, src, 0); });
    return saveIncremental(ctx, dst, original);
}

QByteArray overlay(const QByteArray &original, const QByteArray &stamp, double dx, double dy)
{
    fz_context *ctx = context();
    Document target(ctx);
    target.open(original);
    Document source(ctx);
    source.open(stamp);
    pdf_document *dst = target.get();
    pdf_document *src = source.get();
    requireUnrepaired(ctx, dst);

    // The stamp's first page as a form object inside the original.
    const QString unreadable = QStringLiteral("The PDF engine could not read the stamp page");
    if (countPages(ctx, src) < 1)
        throw StateError(unreadable);
    HeldGraft map(ctx, step<StateError>(ctx, unreadable, [&] { return pdf_new_graft_map(ctx, dst); }));
    HeldBuffer contents(ctx, step<StateError>(ctx, unreadable, [&] { return fz_new_buffer(ctx, 1024); }));
    pdf_graft_map *graft = map.get();
    fz_buffer *content = contents.get();
    HeldObj form(ctx, step<StateError>(ctx, unreadable, [&] { return pageAsForm(ctx, dst, src, graft, content); }));

    // Page 0 of the original, its box and rotation.
    const QString noPage = QStringLiteral("The PDF engine could not open the page");
    if (countPages(ctx, dst) < 1)
        throw StateError(noPage);
    PdfPageBox box = readPageBox(ctx, dst, 0);
    pdf_obj *page = step<StateError>(ctx, noPage, [&] { return pdf_lookup_page_obj(ctx, dst, 0); });

    // The drawing that shows the form on top of the page: upright as the page is
    // displayed, its origin at (dx, dy).
    const fz_matrix m = displayedToPage(box.rotation, box.width, box.height, dx, dy);
    pdf_obj *formRef = form.get();
    const QString unmade = QStringLiteral("The PDF engine could not make the stamp object");
    // The page's resources become its own (not inherited) and name the form under a
    // name that is still free.
    pdf_obj *xobjects = step<StateError>(ctx, unmade, [&] {
        pdf_obj *resources = pdf_dict_get(ctx, page, PDF_NAME(Resources));
        if (!pdf_is_dict(ctx, resources)) {
            pdf_obj *inherited = pdf_dict_get_inheritable(ctx, page, PDF_NAME(Resources));
            resources = pdf_is_dict(ctx, inherited) ? pdf_copy_dict(ctx, inherited) : pdf_new_dict(ctx, dst, 1);
            pdf_dict_put_drop(ctx, page, PDF_NAME(Resources), resources);
        }
        pdf_obj *found = pdf_dict_get(ctx, resources, PDF_NAME(XObject));
        return pdf_is_dict(ctx, found) ? found : pdf_dict_put_dict(ctx, resources, PDF_NAME(XObject), 1);
    });
    QByteArray name = "QeltStamp";
    for (int i = 1; step<StateError>(ctx, unmade, [&] { return pdf_dict_gets(ctx, xobjects, name.constData()); }); ++i)
        name = "QeltStamp" + QByteArray::number(i);
    const char *nameText = name.constData();
    step<StateError>(ctx, unmade, [&] { pdf_dict_puts(ctx, xobjects, nameText, formRef); });
    const QByteArray draw = "Q\nq " + QByteArray::number(m.a, 'f', 6) + ' ' + QByteArray::number(m.b, 'f', 6) + ' '
        + QByteArray::number(m.c, 'f', 6) + ' ' + QByteArray::number(m.d, 'f', 6) + ' '
        + QByteArray::number(m.e, 'f', 4) + ' ' + QByteArray::number(m.f, 'f', 4) + " cm /" + name + " Do Q\n";
    HeldBuffer before(ctx, step<StateError>(ctx, unmade, [&] {
        return fz_new_buffer_from_copied_data(ctx, reinterpret_cast<const unsigned char *>("q\n"), 2);
    }));
    HeldBuffer after(ctx, step<StateError>(ctx, unmade, [&] {
        return fz_new_buffer_from_copied_data(ctx, reinterpret_cast<const unsigned char *>(draw.constData()),
                                              size_t(draw.size()));
    }));

    // The page's own content is wrapped in q … Q, so that whatever state it leaves
    // behind, the stamp is drawn in the page's own coordinates, on top of it.
    fz_buffer *head = before.get();
    fz_buffer *tail = after.get();
    step<StateError>(ctx, QStringLiteral("The PDF engine could not add the stamp to the page"), [&] {
        // The new array is filled before it replaces the old contents, which may be a
        // direct array that the replacement frees.
        pdf_obj *old = pdf_dict_get(ctx, page, PDF_NAME(Contents));
        pdf_obj *contentsArray = pdf_new_array(ctx, dst, 3);
        fz_try(ctx)
        {
            pdf_array_push_drop(ctx, contentsArray, pdf_add_stream(ctx, dst, head, nullptr, 0));
            if (pdf_is_array(ctx, old)) {
                int n = pdf_array_len(ctx, old);
                for (int i = 0; i < n; ++i)
                    pdf_array_push(ctx, contentsArray, pdf_array_get(ctx, old, i));
            } else if (pdf_is_stream(ctx, old)) {
                pdf_array_push(ctx, contentsArray, old);
            }
            pdf_array_push_drop(ctx, contentsArray, pdf_add_stream(ctx, dst, tail, nullptr, 0));
            pdf_dict_put(ctx, page, PDF_NAME(Contents), contentsArray);
        }
        fz_always(ctx) { pdf_drop_obj(ctx, contentsArray); }
        fz_catch(ctx) { fz_rethrow(ctx); }
    });
    return saveIncremental(ctx, dst, original);
}

PdfSignatureInfo signatures(const QByteArray &pdf)
{
    fz_context *ctx = context();
    Document doc(ctx);
    doc.open(pdf);
    pdf_document *d = doc.get();
    PdfSignatureInfo info;
    // A file without a form yields a null object for this path and so a count of 0. The
    // certification is read separately below, because it hangs from the catalog's Perms entry and
    // not from the form.
    info.signatures = step<FormatError>(ctx, QStringLiteral("The PDF engine could not read the PDF's signatures"), [&] {
        return countSignedFields(ctx, pdf_dict_getp(ctx, pdf_trailer(ctx, d), "Root/AcroForm/Fields"), 0);
    });
    info.docMdpPermission = step<FormatError>(
        ctx, QStringLiteral("The PDF engine could not read the PDF's signatures"), [&] { return docMdpPermission(ctx, d); });
    return info;
}

QStringList pageTexts(const QByteArray &pdf)
{
    return Reader(pdf).pageTexts();
}

QStringList Reader::pageTexts() const
{
    fz_context *ctx = m_open->ctx;
    const Document &doc = m_open->doc;
    const int pages = countPages(ctx, doc.get());
    QStringList texts;
    for (int i = 0; i < pages; ++i) {
        HeldPage page(ctx, loadPage(ctx, doc.get(), i));
        HeldText text(ctx, pageText(ctx, page.get()));
        // In the order in which the verifier reads the printed page.
        const QStringList lines = lineTexts(readingOrder(textLines(text.get(), 1.0)));
        texts.append(joinWrappedLines(lines.join(QLatin1Char('\n'))));
    }
    return texts;
}

QList<OcrLine> pageLines(const QByteArray &pdf, int index, double scale)
{
    return Reader(pdf).pageLines(index, scale);
}

QList<OcrLine> Reader::pageLines(int index, double scale) const
{
    fz_context *ctx = m_open->ctx;
    const Document &doc = m_open->doc;
    HeldPage page(ctx, loadPage(ctx, doc.get(), index));
    HeldText text(ctx, pageText(ctx, page.get()));
    return readingOrder(textLines(text.get(), scale));
}

QImage render(const QByteArray &pdf, int index, double dpi)
{
    return Reader(pdf).render(index, dpi);
}

QImage Reader::render(int index, double dpi) const
{
    fz_context *ctx = m_open->ctx;
    const Document &doc = m_open->doc;
    HeldPage page(ctx, loadPage(ctx, doc.get(), index));
    const QString failed = QStringLiteral("the page could not be rendered");
    fz_page *p = page.get();
    const fz_rect bounds = step<StateError>(ctx, failed, [&] { return fz_bound_page(ctx, p); });
    const double zoom = dpi / 72.0;
    const int width = int((bounds.x1 - bounds.x0) * zoom);
    const int height = int((bounds.y1 - bounds.y0) * zoom);
    if (width <= 0 || height <= 0 || qint64(width) * height > 400'000'000 / 4)
        throw StateError(failed);
    HeldPixmap pixmap(ctx, step<StateError>(ctx, failed, [&] {
        return fz_new_pixmap(ctx, fz_device_bgr(ctx), width, height, nullptr, 1);
    }));
    fz_pixmap *pix = pixmap.get();
    step<StateError>(ctx, failed, [&] {
        fz_clear_pixmap_with_value(ctx, pix, 0xff);
        const fz_matrix ctm = fz_concat(fz_translate(-bounds.x0, -bounds.y0), fz_scale(float(zoom), float(zoom)));
        fz_device *device = fz_new_draw_device(ctx, fz_identity, pix);
        fz_try(ctx)
        {
            fz_run_page(ctx, p, device, ctm, nullptr);
            fz_close_device(ctx, device);
        }
        fz_always(ctx) { fz_drop_device(ctx, device); }
        fz_catch(ctx) { fz_rethrow(ctx); }
    });
    QImage view(fz_pixmap_samples(ctx, pix), width, height, fz_pixmap_stride(ctx, pix),
                QImage::Format_ARGB32_Premultiplied);
    return view.copy();
}

} // namespace pdfjob

QByteArray encodeJpeg(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(88);
    // Both switches off keep the file baseline: standard coding tables and a single pass from top
    // to bottom.
    writer.setOptimizedWrite(false);
    writer.setProgressiveScanWrite(false);
    // JPEG has no alpha channel, so the picture is converted first; pages from `render` are opaque
    // and lose nothing by it. A null image cannot be written and ends in the StateError.
    if (!writer.write(image.convertToFormat(QImage::Format_RGB32)))
        throw StateError(QStringLiteral("the page could not be rendered"));
    return bytes;
}

QCoro::Task<PdfPageBox> pdfPageBox(QByteArray pdf, int index)
{
    // Not a coroutine itself: it passes on the task from `run`. The bytes move into the job, so
    // the caller may let go of its own copy at once; the wrappers below work the same way.
    return run<PdfPageBox>([pdf = std::move(pdf), index] { return pdfjob::box(pdf, index); });
}

QCoro::Task<int> pdfPageCount(QByteArray pdf)
{
    return run<int>([pdf = std::move(pdf)] { return pdfjob::pageCount(pdf); });
}

QCoro::Task<QByteArray> pdfExtractPage(QByteArray pdf, int index)
{
    return run<QByteArray>([pdf = std::move(pdf), index] { return pdfjob::extract(pdf, index); });
}

QCoro::Task<QByteArray> pdfAppendPage(QByteArray original, QByteArray stamp)
{
    return run<QByteArray>(
        [original = std::move(original), stamp = std::move(stamp)] { return pdfjob::append(original, stamp); });
}

QCoro::Task<QByteArray> pdfOverlayStamp(QByteArray original, QByteArray stamp, double dx, double dy)
{
    return run<QByteArray>([original = std::move(original), stamp = std::move(stamp), dx, dy] {
        return pdfjob::overlay(original, stamp, dx, dy);
    });
}

QCoro::Task<PdfSignatureInfo> pdfSignatures(QByteArray pdf)
{
    return run<PdfSignatureInfo>([pdf = std::move(pdf)] { return pdfjob::signatures(pdf); });
}

QCoro::Task<QStringList> pdfPageTexts(QByteArray pdf)
{
    return run<QStringList>([pdf = std::move(pdf)] { return pdfjob::pageTexts(pdf); });
}

QCoro::Task<QList<OcrLine>> pdfPageLines(QByteArray pdf, int index, double scale)
{
    return run<QList<OcrLine>>([pdf = std::move(pdf), index, scale] { return pdfjob::pageLines(pdf, index, scale); });
}

QCoro::Task<QImage> pdfRenderPage(QByteArray pdf, int index, double dpi)
{
    return run<QImage>([pdf = std::move(pdf), index, dpi] { return pdfjob::render(pdf, index, dpi); });
}

QCoro::Task<RenderedPage> renderPdfPage(QByteArray pdf, int index)
{
    // The box and the picture from one opening of the document.
    auto [box, image] = co_await run<std::pair<PdfPageBox, QImage>>([pdf = std::move(pdf), index] {
        const pdfjob::Reader reader(pdf);
        return std::pair(reader.box(index), reader.render(index, 200.0));
    });
    RenderedPage result;
    result.width = box.rotation % 2 ? box.height : box.width;
    result.height = box.rotation % 2 ? box.width : box.height;
    result.jpeg = co_await runOnPool<QByteArray>(QThreadPool::globalInstance(),
                                                 [image = std::move(image)] { return encodeJpeg(image); });
    co_return result;
}

} // namespace qelt
