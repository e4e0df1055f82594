/*  GIMP header image file format (INDEXED): /tmp/x.h  */

static unsigned int width = 2;
static unsigned int height = 2;

static char header_data_cmap[256][3] = {
	{255,255,255},
	{ 10, 20, 30}
	};
static char header_data[] = {
	1,0,
	0,1
	};
