<html><head><meta charset="utf-8"><title>频道</title></head><body>频道 <a href="end://">关闭</a></body></html>
