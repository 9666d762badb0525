/* Extracts every file of a UDF image with libudfread (the reader media
 * players use) into a folder, so tests can compare it with the sources.
 * Usage: udfreaddump IMAGE OUTDIR. Prints the volume id; exit 1 on error. */

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <udfread/udfread.h>

/* Walks one folder of the image recursively, mirroring it under out. It returns 0 on success and 1
   once anything fails, and it stops reading the folder after the first failure. */
static int dump(udfread *udf, const char *path, const char *out)
{
    UDFDIR *dir = udfread_opendir(udf, path);
    if (!dir) {
        fprintf(stderr, "cannot open folder %s\n", path);
        return 1;
    }
    struct udfread_dirent ent;
    int failed = 0;
    while (!failed && udfread_readdir(dir, &ent)) {
        if (!strcmp(ent.d_name, ".") || !strcmp(ent.d_name, ".."))
            continue;
        /* The extra two bytes hold the separating slash and the terminator. */
        size_t plen = strlen(path) + strlen(ent.d_name) + 2;
        size_t olen = strlen(out) + strlen(ent.d_name) + 2;
        char *child = malloc(plen), *target = malloc(olen);
        /* For the root, the prefix is empty, so children become "/name" instead of "//name". */
        snprintf(child, plen, "%s/%s", strcmp(path, "/") ? path : "", ent.d_name);
        snprintf(target, olen, "%s/%s", out, ent.d_name);
        if (ent.d_type == UDF_DT_DIR) {
            /* EEXIST is accepted so the dump can go into a folder that already exists. */
            if (mkdir(target, 0755) && errno != EEXIST)
                failed = 1;
            else
                failed = dump(udf, child, target);
        } else {
            UDFFILE *f = udfread_file_open(udf, child);
            FILE *o = fopen(target, "wb");
            if (!f || !o) {
                fprintf(stderr, "cannot open %s\n", child);
                failed = 1;
            } else {
                /* Being static, the 64 KiB buffer is not placed on the stack at each recursion
                   level. It holds nothing across the recursive call. */
                static char buf[1 << 16];
                int64_t left = udfread_file_size(f);
                /* Reads until the recorded size has arrived. A zero or negative read before then
                   counts as a failure, so short files are caught. */
                while (left > 0) {
                    ssize_t n = udfread_file_read(f, buf, sizeof buf);
                    if (n <= 0) {
                        fprintf(stderr, "read error in %s\n", child);
                        failed = 1;
                        break;
                    }
                    fwrite(buf, 1, (size_t)n, o);
                    left -= n;
                }
            }
            if (f)
                udfread_file_close(f);
            if (o)
                fclose(o);
        }
        free(child);
        free(target);
    }
    udfread_closedir(dir);
    return failed;
}

int main(int argc, char **argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: udfreaddump IMAGE OUTDIR\n");
        return 2;
    }
    udfread *udf = udfread_init();
    /* Open failures exit with 1, while a wrong argument count exits with 2. */
    if (!udf || udfread_open(udf, argv[1]) < 0) {
        fprintf(stderr, "cannot open %s\n", argv[1]);
        return 1;
    }
    printf("%s\n", udfread_get_volume_id(udf));
    /* The result is ignored here. If the folder cannot be made, the first file or folder written
       below it fails and is reported there. */
    mkdir(argv[2], 0755);
    int failed = dump(udf, "/", argv[2]);
    udfread_close(udf);
    return failed;
}
