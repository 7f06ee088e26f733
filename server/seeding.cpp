#include "server/seeding.h"

#include "foundation/values/gbkcodec.h"
#include "server/logline.h"
#include "server/samplepictures.h"

namespace zanvik::server {

int seedSamplesOnFirstStart(PictureCatalog& store) {
    if (!store.needsSeeding()) {
        return 0;
    }
    int stored = 0;
    int present = 0; // stored meanwhile by another instance seeding the same database
    const auto samples = samplePictures();
    // The last stored is listed first: store in reverse so that the list keeps the file's order.
    for (auto sample = samples.rbegin(); sample != samples.rend(); ++sample) {
        const Text title = gbkFromUtf8(sample->titleUtf8);
        switch (store.store(title.bytes(), sample->bytes)) {
        case PictureCatalog::StoreResult::stored:
            ++stored;
            break;
        case PictureCatalog::StoreResult::titleTaken:
            ++present;
            break;
        case PictureCatalog::StoreResult::failed:
            logLine("sample \"" + std::string(sample->titleUtf8) + "\" not stored");
            break;
        }
    }
    store.markSeeded();
    logLine("stored " + std::to_string(stored) + " sample pictures" +
            (present > 0 ? " (" + std::to_string(present) + " were there already)" : ""));
    return stored;
}

} // namespace zanvik::server
