// Interface files as the app loads them: the loader with the class registry, for the note
// wheel editor, whose view load binds its outlet and collects its keys and slots; then the
// calls the app makes on the editor right after.

#include "app/ZQSeqSetupViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Animator.h"
#include "tests/fuzz/FuzzScratch.h"

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzScratch& scratch = FuzzScratch::shared();
    scratch.write("FuzzWheel.json", data, size);
    platform::Bundle::main().setResourceDirectory(scratch.dir());
    {
        auto editor = std::make_shared<ZQSeqSetupViewController>("FuzzWheel");
        editor->view();
        editor->setPointerTo(0, 0.0f, 0.0f, 0);
        const int row[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
        editor->setSeqAndUpdataGraphic(row);
        editor->randomGenAndAutoInside();
        editor->getCurrentSeqArray();
    }
    platform::NotificationCenter::defaultCenter().reset();
    ui::Animator::shared().reset();
    return 0;
}
