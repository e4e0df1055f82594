/*  GIMP header image file format (RGB): /tmp/x.h  */

static unsigned int width = 3;
static unsigned int height = 2;

#define HEADER_PIXEL(data,pixel) {\
data += 4; \
}
static char *header_data =
	"!!!!````\"\"\\\\"
	"0000AAAA]]]]";
