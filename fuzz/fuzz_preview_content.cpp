// Arbitrary bytes as an archive through the preview, for every host kind:
// it must always give tabs, each with a title and a bounded list.

#include "host_kinds.h"
#include "preview_content.h"
#include "scratch_folder.h"

#include <QString>

#include <cstddef>
#include <cstdint>

using namespace qvn;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const QString archive = scratch_folder() + QStringLiteral("/input.zip");
    write_bytes(archive, data, size);

    for (const HostKind &host : HOST_KINDS) {
        const QList<PreviewTab> tabs = preview_content(archive, host.preview_extra_paths);
        if (tabs.isEmpty())
            invariant_broken("the preview gave no tab", archive);
        for (const PreviewTab &tab : tabs) {
            if (tab.title.isEmpty() || tab.lines.isEmpty())
                invariant_broken("a preview tab without title or lines", archive);
            // the collected names plus the "... more files" line
            if (tab.lines.size() > PREVIEW_NAME_LIMIT + 1)
                invariant_broken("a preview list past its limit", archive);
        }
    }
    return 0;
}
