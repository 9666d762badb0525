/* Opens a DVD-Video image with libdvdread (the reader DVD players on Linux
 * use) and prints what a player needs from it, one "key=value" per line:
 * the title sets and titles of the video manager, where the first title set
 * starts, and the size and a checksum of its title VOBs read block by block.
 * Usage: dvdreadcheck IMAGE. Exit 1 when the disc cannot be read. */

#include <inttypes.h>
#include <stdio.h>
#include <stdlib.h>

#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: dvdreadcheck IMAGE\n");
        return 2;
    }
    dvd_reader_t *dvd = DVDOpen(argv[1]);
    if (!dvd) {
        fprintf(stderr, "cannot open %s\n", argv[1]);
        return 1;
    }
    ifo_handle_t *vmg = ifoOpen(dvd, 0);
    if (!vmg || !vmg->tt_srpt) {
        fprintf(stderr, "cannot read VIDEO_TS.IFO\n");
        return 1;
    }
    printf("titlesets=%d\n", vmg->vmgi_mat->vmg_nr_of_title_sets);
    printf("titles=%d\n", vmg->tt_srpt->nr_of_srpts);
    printf("title1_set_start=%" PRIu32 "\n", vmg->tt_srpt->title[0].title_set_sector);
    ifo_handle_t *vts = ifoOpen(dvd, 1);
    if (!vts || !vts->vtsi_mat) {
        fprintf(stderr, "cannot read VTS_01_0.IFO\n");
        return 1;
    }
    printf("vts1_ifo=ok\n");
    dvd_file_t *vob = DVDOpenFile(dvd, 1, DVD_READ_TITLE_VOBS);
    if (!vob) {
        fprintf(stderr, "cannot open the title VOBs\n");
        return 1;
    }
    const ssize_t blocks = DVDFileSize(vob);
    uint64_t sum = 1469598103934665603ull; /* FNV-1a over the bytes */
    unsigned char buf[2048];
    for (ssize_t b = 0; b < blocks; ++b) {
        if (DVDReadBlocks(vob, (int)b, 1, buf) != 1) {
            fprintf(stderr, "cannot read block %zd\n", b);
            return 1;
        }
        for (int i = 0; i < 2048; ++i)
            sum = (sum ^ buf[i]) * 1099511628211ull;
    }
    printf("vts1_vob_blocks=%zd\n", blocks);
    printf("vts1_vob_fnv=%016" PRIx64 "\n", sum);
    DVDCloseFile(vob);
    ifoClose(vts);
    ifoClose(vmg);
    DVDClose(dvd);
    return 0;
}
