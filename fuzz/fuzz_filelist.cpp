// The compilation file list (*.cvfl) loader, its totals and its written form.

#include <cstddef>
#include <cstdint>

#include "datacompiler/document/compilationdocument.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    CompilationDocument doc;
    QString error;
    if (!doc.loadBytes(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)), &error))
        return 0;
    const SubtreeCounts all = doc.countSubtree(doc.root());
    if (all.size < 0 || all.folders < 0 || all.files < 0)
        __builtin_trap();
    // What is loaded is written back and loads again to the same text.
    const QByteArray saved = doc.toBytes();
    CompilationDocument again;
    if (!again.loadBytes(saved, &error) || again.toBytes() != saved)
        __builtin_trap();
    for (ItemNode child = doc.root().first_child(); child; child = child.next_sibling())
        if (CompilationDocument::isFolder(child))
            doc.countSubtree(child);
    return 0;
}
